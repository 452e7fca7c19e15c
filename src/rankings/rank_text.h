// The texts the ranking windows build: places as ordinals, a band's ranks, names without their
// wire quotes and safe as markup.
#pragma once

#include <string>

class RankRewardConfig;

namespace RankText {
// A place in the language's ordinal form: English 1st, 2nd, 3rd, 4th, 11th, 21st, 102nd; German
// 1.; French 1er, 2e; Spanish and Portuguese 1.º. Languages are the text tables' numbers.
std::string Ordinal(int place, int language);
// The same in the language the texts are shown in.
std::string Ordinal(int place);
// "common_txt_number1" with the best rank for bands starting at 1, 2 or 3; otherwise "min~max".
std::string BandRanks(const RankRewardConfig& band);
// Double quotes trimmed from both ends, then escaped as markup.
std::string ShownName(const std::string& wireName);
}  // namespace RankText
