/*
 * Builds the game's API table by handing one set of options to each family's registration function
 * in turn. The overload that takes a key loads the content from the default folder, then passes on
 * to the one that does the registering.
 */
#include "server/api/catalogue.h"

namespace server {

// The path is a macro fixed when the server is compiled, not looked up at run time.
std::string DefaultContentFolder() { return BM_GAME_CONTENT_DIR; }

void RegisterGameApis(Api& api, const std::string& sdkKey) {
  // Fields not set here keep their defaults, such as sessions of 24 hours and no compression.
  GameApiOptions options;
  options.content = GameContent::Load(DefaultContentFolder());
  options.sdkKey = sdkKey;
  RegisterGameApis(api, options);
}

void RegisterGameApis(Api& api, const GameApiOptions& options) {
  // Checked before the first family, so a null content registers nothing; handlers such as the
  // building steps dereference it without a test of their own.
  if (!options.content) throw ContentError("the game APIs need the game content");
  RegisterLoginApis(api, options);
  RegisterTownApis(api, options);
  RegisterItemApis(api, options);
  RegisterSocialApis(api, options);
  RegisterLikeApis(api, options);
  RegisterMailApis(api, options);
  RegisterStatisticsApis(api, options);
  RegisterBuildingApis(api, options);
  RegisterBuildingStepApis(api, options);
  RegisterGroundApis(api, options);
  RegisterShopApis(api, options);
  RegisterFarmApis(api, options);
  RegisterProductionApis(api, options);
  RegisterOrderApis(api, options);
  RegisterTrainApis(api, options);
  RegisterGoodsApis(api, options);
  RegisterProfileApis(api, options);
  RegisterStoryApis(api, options);
  RegisterCocApis(api, options);
  RegisterBigOrderApis(api, options);
  RegisterChatApis(api, options);
  RegisterMarketApis(api, options);
  RegisterLittleShopApis(api, options);
  RegisterGachaPartyApis(api, options);
  RegisterGuideApis(api, options);
  RegisterCollectionApis(api, options);
  RegisterJournalApis(api, options);
  RegisterCocGiftApis(api, options);
  RegisterCocTaskApis(api, options);
  RegisterCocShopApis(api, options);
  RegisterActivityApis(api, options);
  RegisterStoreApis(api, options);
}

}  // namespace server
