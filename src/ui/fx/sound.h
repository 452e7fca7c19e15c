// Sound ids. Templates store them by number and features compute some arithmetically, so the
// numbering is fixed; the clip of each id is named exactly as its member.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// X(member, number), in number order.
#define BM_SOUND_MEMBERS(X) \
  X(Sound_Building_ClickDefault, 0) \
  X(Sound_Button_ClickDefault, 1) \
  X(Sound_Button_Success, 2) \
  X(Sound_LevelUp_01, 3) \
  X(Sound_Plant_ChoseCut, 4) \
  X(Sound_Plant_Cut, 5) \
  X(Sound_Product_ClickDefault, 6) \
  X(Sound_Resouce_GetCoin, 7) \
  X(Sound_Resouce_GetDiamand, 8) \
  X(Sound_Resouce_GetExp, 9) \
  X(Sound_Resouce_GetProduct, 10) \
  X(Sound_Resouce_GetFlower, 11) \
  X(Sound_Shop_Build01, 12) \
  X(Sound_Shop_Build02, 13) \
  X(Sound_SpeedUp, 14) \
  X(Sound_Truck, 15) \
  X(Sound_Plant, 16) \
  X(Sound_Button_Success_1, 17) \
  X(Sound_Button_Success_2, 18) \
  X(Sound_Button_Success_3, 19) \
  X(Sound_Button_Success_4, 20) \
  X(Sound_Button_Success_5, 21) \
  X(Sound_Button_Success_6, 22) \
  X(Sound_Cut, 23) \
  X(Sound_LevelUp_02, 24) \
  X(Sound_Watering, 25) \
  X(Sound_Dig, 26) \
  X(Sound_Drilling, 27) \
  X(Sound_Bomb, 28) \
  X(Sound_ExcavationSand, 29) \
  X(Sound_ExcavationMud, 30) \
  X(Sound_TrainStart, 31) \
  X(Sound_TrainRuning, 32) \
  X(Sound_TrainBrake, 33) \
  X(Sound_Plane, 34) \
  X(Sound_CopySuccess, 35) \
  X(Sound_PaperFloating, 36) \
  X(Sound_PaperTuring, 37) \
  X(Sound_Car, 38) \
  X(Sound_ChatSend, 39) \
  X(Sound_PaperTuring_02, 40) \
  X(Sound_delete, 41) \
  X(Sound_MakeFlower, 42) \
  X(Sound_GiftOpen, 43) \
  X(Sound_MakeProduct, 44) \
  X(Sound_CollectProduct, 45) \
  X(Sound_TimeMax, 46) \
  X(Sound_ClickMachine, 47) \
  X(Sound_ClickApiary, 48) \
  X(Sound_TruckStart, 49) \
  X(Sound_TruckStop, 50) \
  X(Sound_Gift_Click, 51) \
  X(Sound_Expend, 52) \
  X(Sound_checkIn, 53) \
  X(Sound_AdjustDirection, 54) \
  X(UI_ClickBuilding, 55) \
  X(UI_ClickChapel, 56) \
  X(UI_ClickFurnace, 57) \
  X(UI_ClickTree, 58) \
  X(UI_ClickWorkShop, 59) \
  X(UI_MakeBamboo, 60) \
  X(UI_MakeCeramic, 61) \
  X(UI_MakeGlass, 62) \
  X(UI_MakeMetal, 63) \
  X(UI_MakeWood, 64) \
  X(UI_ProductComplete, 65) \
  X(Amb_Lake_loop, 66) \
  X(UI_ChangeScene, 67) \
  X(Sound_ClickClaim, 68) \
  X(UI_ClickFlowers, 69) \
  X(UI_DialogPopsUp, 70) \
  X(UI_ClickTrainOrder, 71) \
  X(UI_ClickCompartment, 72) \
  X(UI_LoadingDown, 73) \
  X(UI_ClickDeliver, 74) \
  X(UI_ClickDeliverOrders, 75) \
  X(UI_ClickRareCollection, 76) \
  X(UI_BookOpen, 77) \
  X(UI_BookTurnPage, 78) \
  X(UI_ClickMessageMenu, 79) \
  X(UI_ClickSocialMenu, 80) \
  X(UI_WapChangeFlower, 81) \
  X(UI_WapChangeWarps, 82) \
  X(UI_NewBuildingCon, 83) \
  X(UI_ClickFlowerStands, 84) \
  X(UI_FurnitureRecover, 85) \
  X(UI_ClickCion, 86) \
  X(UI_RightBar_PopOut, 87) \
  X(UI_RightBar_PopIn, 88) \
  X(UI_PaperOpen, 89) \
  X(UI_Warn, 90) \
  X(Amb_Town_loop, 91) \
  X(Amb_MachineLiquid_loop_01, 92) \
  X(Amb_MachineLiquid_loop_02, 93) \
  X(Amb_MachineSolid_loop_01, 94) \
  X(Amb_MachineSolid_loop_02, 95) \
  X(Amb_MachineTrack_loop_01, 96) \
  X(Amb_MachineTrack_loop_02, 97) \
  X(Amb_Restaurant_01, 98) \
  X(Amb_Coffee_Shop_01, 99) \
  X(Amb_Gift_Shop_01, 100) \
  X(Amb_Rollercoaster_01, 101) \
  X(Amb_Funfair_01, 102) \
  X(Amb_Cinema_01, 103) \
  X(Amb_Ice_Cream_01, 104) \
  X(Amb_Pet_Shop_01, 105) \
  X(Amb_Hospital_01, 106) \
  X(Amb_Garden_01, 107) \
  X(Amb_Gallery_01, 108) \
  X(Amb_Gym_01, 109) \
  X(Amb_School_01, 110) \
  X(Amb_Bar_01, 111) \
  X(Amb_Spa_01, 112) \
  X(Amb_Bee_01, 113) \
  X(Amb_Bee_02, 114) \
  X(Amb_Bee_03, 115) \
  X(Lottery_AwardMenuPop, 116) \
  X(Lottery_AwardShow, 117) \
  X(Lottery_ClickSpin, 118) \
  X(Lottery_EndingShow, 119) \
  X(Lottery_PlateSpin, 120) \
  X(Lottery_PlateStop, 121) \
  X(Lottery_SpecialShow, 122) \
  X(Amb_BambooCraft_loop_01, 123) \
  X(Amb_GlassCraft_loop_01, 124) \
  X(Amb_MetalCraft_loop_01, 125) \
  X(Amb_WoodCraft_loop_01, 126) \
  X(Sound_ChangeLab, 127) \
  X(Sound_CollectMine, 128) \
  X(Sound_Plant_Water, 129) \
  X(Amb_CeramicCraft_loop_01, 130)

// The fixed 32-bit base lets any stored number be cast to Sound, so a value may name no member,
// such as -1 or 131. Code that receives an id from outside has to pass it through
// SoundIds::IsDefined before using it as an index.
enum class Sound : std::int32_t {
// Uses both columns of the list: (Sound_Truck, 15) becomes Sound_Truck = 15. The name table in
// sound.cpp takes only the name and relies on its position, so an entry out of number order would
// still compile, but Name() would return another member's text for it.
#define BM_SOUND_ENUM(name, number) name = number,
  // New members go at the end with the next number, since a changed number would make stored ids
  // play a different sound.
  BM_SOUND_MEMBERS(BM_SOUND_ENUM)
#undef BM_SOUND_ENUM
};

// Numbered separately from Sound. Both enums have a 0, but as scoped types they don't convert to
// each other without a cast.
enum class BGM : std::int32_t { BGM_Bellmeadow = 0 };

namespace SoundIds {
// One more than the highest number, 130, and the size of the name table, so it has to change
// together with the list. If the list grows past it, the table no longer compiles. If it is larger
// than the list, the spare table elements are empty names, yet IsDefined accepts their numbers.
inline constexpr int kCount = 131;
// Whether a number names a member.
inline bool IsDefined(int id) { return id >= 0 && id < kCount; }
// The member's name; "" for a number that names none.
std::string_view Name(Sound s);
// The member of that name.
std::optional<Sound> FromName(std::string_view name);
}  // namespace SoundIds
