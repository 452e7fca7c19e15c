/*
 * Init fills the profile and balances from a server payload, and the other methods read or change
 * them. A change notes the old value, writes the new one and hands a record to the listeners, so
 * they already see the new state. Experience gains pass through LevelLoop, which raises the level
 * against the level table before the experience listeners are called. Sounds, mission reports and
 * guild experience go through DataHooks entries that are tested before use. Until Init has run,
 * user and userPayment are empty, and changes to them are skipped.
 */
#include "src/data/user_data_manager.h"

#include <climits>
#include <stdexcept>

#include "engine/core/semantics.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_game_player_iconConfig.h"
#include "src/config/rows/Module_profile_levelConfig.h"
#include "src/core/string_x.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"

using namespace Bellmeadow::Config;

namespace {
// Accepts text only when the number runs to its end, so "12" gives 12 and "12a" gives nothing.
// Reading 64 bits first lets the range check reject values an int cannot hold; stoll throws on
// text without digits or beyond 64 bits, which also ends as nothing.
std::optional<int> ParseInt(const std::string& text) {
  if (text.empty()) return std::nullopt;
  try {
    std::size_t used = 0;
    long long v = std::stoll(text, &used);
    if (used != text.size() || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int>(v);
  } catch (...) {
    return std::nullopt;
  }
}
std::optional<Vo::ModuleProfileInfo> Opt(const Vo::ModuleProfileInfo* p) {
  return p ? std::optional<Vo::ModuleProfileInfo>(*p) : std::nullopt;
}
void Report(int type) {
  if (auto& r = DataHooks::Get().reportCondition) r(type, 1, 2.0f);
}
// The start point of a gain flight: the pointer's position, or the zero vector when no animation
// is wanted or no hook is set.
engine::Vec3 PointerOr(bool hasAnim) {
  auto& p = DataHooks::Get().pointerPosition;
  return hasAnim && p ? p() : engine::Vec3{};
}
}  // namespace

// Both required entries are looked up before the first assignment, so a payload that throws here
// leaves the previous profile as it was.
void UserDataManager::Init(const GameInitAck& ack) {
  auto entry0 = ack.profileInfoList.find("0");
  if (entry0 == ack.profileInfoList.end()) throw std::runtime_error("payload without profile entry 0");
  const Vo::ModuleProfileInfo* town = ack.Item("USER_INFO_TYPE_TOWN_NAME");
  if (!town) throw std::runtime_error("payload without the town name entry");
  user = ack.profile;
  userInfo = entry0->second;
  userPayment = ack.profilePayment;
  cashInfo = Opt(ack.Item("USER_INFO_TYPE_CASHIER"));
  bellmeadowInfo = *town;

  personalInfo = PersonalInfo{};
  personalInfo.userId = ack.profile ? ack.profile->userId : 0;
  personalInfo.playerIconId = ParseInt(ack.Item("USER_INFO_TYPE_HEAD_IMG_ID", true)).value_or(0);
  personalInfo.nickName = StringX::WipeQuotationMark(ack.townName);
  if (std::string water = ack.Item("USER_INFO_TYPE_WATER_COUNT", false); !water.empty()) {
    auto parsed = engine::json::ParseJson(water);
    // Text that does not parse to a JSON object leaves assistantInfo empty, since personalInfo was
    // reset above.
    if (parsed && parsed.value.is_object()) {
      AssistantInfo info;
      info.count = parsed.value.value("count", 0);
      info.theLastTime = parsed.value.value("theLastTime", 0);
      personalInfo.assistantInfo = info;
    }
  }
  cocMoney = 0;
  if (std::string coc = ack.Item("USER_INFO_TYPE_COC_TOKEN", true); !coc.empty()) cocMoney = ParseInt(coc).value_or(0);
  // The collection coins as the server holds them.
  set_collectionCoin(ParseInt(ack.Item("USER_INFO_TYPE_COLLECTION_TOKEN", true)).value_or(0));
  coupon = 0;
  if (const auto* c = ack.Item("69")) coupon = ParseInt(c->info).value_or(0);
  // The town-name entry stays as the server wrote it (the name between one pair of quotes): each
  // window takes the pair off once as it shows the name.
}

int UserDataManager::collectionCoin() const { return CollectionCoins::Of(static_cast<int>(mode())); }
void UserDataManager::set_collectionCoin(int value) { CollectionCoins::Of(static_cast<int>(mode())) = value; }

// One below the highest level in the table: rows up to level 50 give 49. The last row thus never
// counts as a level to reach. A missing or empty table gives 0.
int UserDataManager::GetMaxLevel() const {
  auto rows = ConfigManager::Instance()->FindTable<Module_profile_levelConfig>();
  if (!rows || rows->empty()) return 0;
  int top = INT32_MIN;
  for (const auto& r : *rows) top = std::max(top, r.level);
  return top - 1;
}

// The total experience at which a level is reached; -1 stands for the user's current level. Levels
// up to 1 need 0, and levels above the top are read as the top one, so asking for level + 1 at the
// top returns the top level's own figure.
int UserDataManager::GetMaxExp(int level) const {
  if (level == -1) level = user ? user->level : -1;
  if (level <= 1) return 0;
  level = std::min(level, GetMaxLevel());
  const auto* row = ConfigManager::Instance()->Find<Module_profile_levelConfig>([&](const auto& r) { return r.level == level; });
  return row ? row->exp : 0;
}

int UserDataManager::GetLevelByExp(int exp) const {
  auto rows = ConfigManager::Instance()->FindTable<Module_profile_levelConfig>();
  int top = GetMaxLevel();
  // The first row in table order that needs more than exp decides, so the rows must be sorted by
  // rising experience. With level 2 at 100 and level 3 at 250, an exp of 120 stops at row 3 and
  // gives 2.
  if (rows)
    for (const auto& r : *rows)
      if (r.exp > exp) return r.level == 0 ? top : std::min(r.level - 1, top);
  return top;
}

// Needs a user, which the callers check. It climbs one level per pass, so a gain from level 3 to 5
// sends two records, 3 to 4 and 4 to 5, instead of one jump. The record is reused between passes,
// so its values hold only during the call to the listeners.
void UserDataManager::LevelLoop(UserLevelChangedData& record, bool report) {
  while (user->level < GetMaxLevel() && user->exp >= GetMaxExp(user->level + 1)) {
    record.oldLevel = user->level;
    record.oldNextLevelExp = GetMaxExp(user->level + 1);
    user->level += 1;
    record.newLevel = user->level;
    record.newNextLevelExp = GetMaxExp(user->level + 1);
    if (OnUserLevelChangedCallback.HasListeners() && DataManager::Available()) {
      OnUserLevelChangedCallback(record);
      if (auto& log = DataHooks::Get().logLevelUp) log(user->level);
    }
    if (report) Report(MissionConditionTypes::PlayLevel);
  }
}

void UserDataManager::AddUserExp(int exp, bool hasAnim, bool refreshMainUI, bool checkLevelUpUI) {
  AddUserExp(exp, hasAnim, PointerOr(hasAnim), refreshMainUI, checkLevelUpUI);
}

void UserDataManager::AddUserExp(int exp, bool hasAnim, engine::Vec3 pos, bool refreshMainUI, bool checkLevelUpUI) {
  if (exp == 0 || !user) return;
  UserExpChangedData record;
  record.oldLevel = user->level;
  record.oldExp = user->exp;
  // The old values must be taken before exp changes and LevelLoop runs; this record then spans the
  // whole gain, however many levels it crosses.
  record.oldNextLevelExp = GetMaxExp(user->level + 1);
  record.refreshMainUI = refreshMainUI;
  record.checkLevelUpUI = checkLevelUpUI;
  record.animData.Init(hasAnim, CommonItemID::Exp, exp, pos);
  // Positive gains are capped; a negative amount lowers the experience (the level stays).
  user->exp = exp > 0 ? IntX::SumExceedProtection(user->exp, exp) : user->exp + exp;
  UserLevelChangedData level;
  level.animData = record.animData;
  LevelLoop(level, true);
  record.newLevel = user->level;
  record.newExp = user->exp;
  record.newNextLevelExp = GetMaxExp(user->level + 1);
  if (OnUserExpChangedCallback.HasListeners() && DataManager::Available()) OnUserExpChangedCallback(record);
  Report(MissionConditionTypes::ObtainExpCount);
}

// Climbs again from level 0, so a smaller value can also lower the level. Level listeners are
// called for the levels passed on the way, but no mission progress is reported. The experience
// record keeps -1 in its old fields.
void UserDataManager::SetUserExp(int value) {
  if (!user) return;
  UserExpChangedData record;
  user->level = 0;
  user->exp = value;
  UserLevelChangedData level;
  LevelLoop(level, false);
  record.newLevel = user->level;
  record.newExp = user->exp;
  if (OnUserExpChangedCallback.HasListeners() && DataManager::Available()) OnUserExpChangedCallback(record);
}

// Only announces a change for display: levels are worked out from the two amounts given, and the
// stored user is neither read nor written.
void UserDataManager::ChangeExpAnimation(int oldExp, int newExp, engine::Vec3 scrPos) {
  UserExpChangedData record;
  record.oldLevel = GetLevelByExp(oldExp);
  record.newLevel = GetLevelByExp(newExp);
  record.oldExp = oldExp;
  record.newExp = newExp;
  record.oldNextLevelExp = GetMaxExp(record.oldLevel + 1);
  record.newNextLevelExp = GetMaxExp(record.newLevel + 1);
  record.checkLevelUpUI = false;
  record.animData.Init(true, CommonItemID::Exp, newExp - oldExp, scrPos);
  if (OnUserExpChangedAnimCallback.HasListeners()) OnUserExpChangedAnimCallback(record);
}

void UserDataManager::AddCurrency(ItemType type, int count, bool hasAnim) {
  AddCurrency(type, count, hasAnim, PointerOr(hasAnim));
}

// The record starts with counts and item id at -1. They keep that value when the type has no
// balance here or its holder is absent, and listeners are called even then.
void UserDataManager::AddCurrency(ItemType type, int count, bool hasAnim, engine::Vec3 pos) {
  if (count == 0) return;
  UserCurrencyChangedData record;
  record.type = type;
  record.animData.Init(hasAnim, -1, count, pos);
  auto change = [&](int& balance, int item) {
    record.oldCount = balance;
    // Gains go through the capped sum, while negative counts are added directly; nothing here
    // stops a balance at 0, so callers check first with CheckEnoughCurrency.
    balance = count > 0 ? IntX::SumExceedProtection(balance, count) : engine::AddWrap(balance, count);
    record.newCount = balance;
    record.animData.itemId = item;
  };
  // Plays the spending sound for negative counts only; the gem and token cases are the ones that
  // use it.
  auto spent = [count] {
    if (count >= 0) return;
    if (auto& sound = DataHooks::Get().spendSound) sound();
  };
  switch (type) {
    case ItemType::Gem:
      if (userPayment) {
        change(userPayment->money, CommonItemID::Gem);
        spent();
      }
      break;
    case ItemType::Token:
      if (user) {
        change(user->token, CommonItemID::Token);
        spent();
      }
      break;
    case ItemType::CocExp: {
      auto& hooks = DataHooks::Get();
      int exp = 0;
      if (hooks.guildExp && hooks.guildExp(exp)) {
        record.oldCount = exp;
        if (hooks.addGuildExp) hooks.addGuildExp(count);
        // The guild's experience lives behind the hooks, so it is read again after the addition:
        // the record then shows what the guild really holds, not a sum computed here.
        hooks.guildExp(exp);
        record.newCount = exp;
        record.animData.itemId = CommonItemID::CocExp;
      }
      break;
    }
    case ItemType::CocMoney:
      change(cocMoney, CommonItemID::CocMoney);
      break;
    case ItemType::CollectionCoin:
      change(CollectionCoins::Of(static_cast<int>(mode())), CommonItemID::CollectionCoin);
      break;
    case ItemType::Coupon:
      change(coupon, CommonItemID::Coupon);
      break;
    default:
      break;
  }
  if (OnCurrencyChangedCallback.HasListeners()) OnCurrencyChangedCallback(record);
  Report(MissionConditionTypes::ObtainGoldCount);
}

// Overwrites a balance with the given figure, with no cap, sound, mission report or flight data.
void UserDataManager::SetCurrency(ItemType type, int count) {
  UserCurrencyChangedData record;
  record.type = type;
  auto set = [&](int& balance) {
    record.oldCount = balance;
    balance = count;
  };
  switch (type) {
    case ItemType::Gem:
      if (userPayment) set(userPayment->money);
      break;
    case ItemType::Token:
      if (user) set(user->token);
      break;
    case ItemType::CocExp: {
      // Guild experience, not guild money: setting it is the change of the guild's experience.
      auto& hooks = DataHooks::Get();
      int exp = 0;
      if (hooks.guildExp && hooks.guildExp(exp)) {
        record.oldCount = exp;
        // The hook takes a difference, not a total: going from 120 to 200 passes 80, and a lower
        // target passes a negative amount.
        if (hooks.addGuildExp) hooks.addGuildExp(count - exp);
      }
      break;
    }
    case ItemType::CocMoney:
      set(cocMoney);
      break;
    case ItemType::Coupon:
      set(coupon);
      break;
    default:
      break;
  }
  record.newCount = count;
  if (OnCurrencyChangedCallback.HasListeners()) OnCurrencyChangedCallback(record);
}

// A missing profile part or guild hook counts as not enough, even for a count of 0.
bool UserDataManager::CheckEnoughCurrency(ItemType type, int count) const {
  switch (type) {
    case ItemType::Gem:
      return userPayment && userPayment->money >= count;
    case ItemType::Token:
      return user && user->token >= count;
    case ItemType::CocMoney:
      return cocMoney >= count;
    case ItemType::Coupon:
      return coupon >= count;
    case ItemType::CocExp: {
      int exp = 0;
      auto& g = DataHooks::Get().guildExp;
      return g && g(exp) && exp >= count;
    }
    case ItemType::CollectionCoin:
      return CollectionCoins::Of(0) >= count;
    default:
      return false;
  }
}

// Stores no amount: it only tells item listeners which item to show and how many, and the record's
// depot and count fields keep their defaults.
void UserDataManager::AddDebris(int itemid, int count, bool hasAnim, engine::Vec3 pos) {
  UserItemChangedData record;
  record.itemDefId = itemid;
  record.animData.Init(hasAnim, itemid, count, pos);
  if (OnItemChangedCallback.HasListeners()) OnItemChangedCallback(record);
}

void UserDataManager::ClearCallback() {
  OnUserExpChangedCallback.Clear();
  OnUserLevelChangedCallback.Clear();
  OnCurrencyChangedCallback.Clear();
  OnItemChangedCallback.Clear();
}

bool UserDataManager::IsRobot() const {
  const GameInitAck* shown = DataManager::Instance()->current();
  // The user id is compared with the robot of the payload currently shown. The type is tested
  // before the value is read, so an id that is not an integer means no robot.
  if (!shown || !user || !shown->globalRobotInfo.is_object()) return false;
  auto it = shown->globalRobotInfo.find("userId");
  return it != shown->globalRobotInfo.end() && it->is_number_integer() && it->get<int>() == user->userId;
}

std::string PlayerUtility::ToPlayerIconStr(int tindex) {
  const auto* row = ConfigManager::Instance()->Find<Bm_game_player_iconConfig>([&](const auto& r) { return r.index == tindex; });
  return row ? row->iconID : "player_icon_0";
}

void TakeServerMoney(const engine::json::Json& answer) {
  if (!answer.is_object() || !answer.contains("money") || !answer["money"].is_number_integer()) return;
  UserDataManager& u = UserDataManager::Instance();
  // Going through SetCurrency lets listeners refresh the shown balance; an equal figure sends
  // nothing.
  if (u.userPayment && u.userPayment->money != answer["money"].get<int>())
    u.SetCurrency(ItemType::Gem, answer["money"].get<int>());
}
