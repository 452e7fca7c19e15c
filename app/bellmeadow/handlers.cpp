/*
 * Calls the provide function of each feature room in a fixed order, so start-up needs a single
 * call, which it makes before it initialises the UI module. A new room needs both its include and
 * its call here, or its handlers are not provided.
 */
#include "app/bellmeadow/handlers.h"

#include "src/buildings/buildings_handlers.h"
#include "src/events/events_handlers.h"
#include "src/guild/guild_handlers.h"
#include "src/map/map_handlers.h"
#include "src/orders/orders_handlers.h"
#include "src/platform/platform_handlers.h"
#include "src/production/production_handlers.h"
#include "src/quests/quests_handlers.h"
#include "src/rankings/rankings_handlers.h"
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
  ProvideEventsHandlers();
  ProvideGuildHandlers();
  ProvideProductionHandlers();
  ProvideMapHandlers();
  ProvideQuestsHandlers();
  ProvideShopHandlers();
}

}  // namespace bellmeadow
