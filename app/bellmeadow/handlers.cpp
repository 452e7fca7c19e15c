#include "app/bellmeadow/handlers.h"

#include "src/buildings/buildings_handlers.h"
#include "src/buildings/thing_factory_run.h"
#include "src/events/events_handlers.h"
#include "src/guild/guild_handlers.h"
#include "src/map/map_handlers.h"
#include "src/orders/orders_handlers.h"
#include "src/platform/platform_handlers.h"
#include "src/production/production_handlers.h"
#include "src/quests/quests_handlers.h"
#include "src/rankings/rankings_handlers.h"
#include "src/shop/building/flower_shop_commit.h"
#include "src/shop/building/flower_shop_ctrller.h"
#include "src/shop/shop_handlers.h"
#include "src/social/social_handlers.h"
#include "src/ui/ui_handlers.h"

namespace bellmeadow {

void ProvideFeatureHandlers() {
  ProvideUiHandlers();
  ProvidePlatformHandlers();
  ProvideSocialHandlers();
  ProvideRankingsHandlers();
  ProvideOrdersHandlers();
  ProvideBuildingsHandlers();
  FlowerShopCommit::Install();
  // The building shop's decorating run greys the flower shop's tiles its piece leaves alone.
  ThingFactoryRun::Instance().flowerShop.highlight = [](int subType) {
    if (FlowerShopCtrller* shop = FlowerShopOnMap()) shop->HightLight(subType);
  };
  ProvideEventsHandlers();
  ProvideGuildHandlers();
  ProvideProductionHandlers();
  ProvideMapHandlers();
  ProvideQuestsHandlers();
  ProvideShopHandlers();
}

}  // namespace bellmeadow
