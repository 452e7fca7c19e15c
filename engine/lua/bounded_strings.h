// The string and table functions whose C loops the instruction-count hook cannot interrupt,
// replaced by versions that charge their work to the running script's budget: the pattern
// functions find, match, gmatch and gsub (a backtracking pattern can take years otherwise),
// string.rep of empty texts and table.move. Same results and errors as the standard library.
#pragma once

#include <cstdint>

struct lua_State;

namespace engine::lua {

// Adds steps to the running script's count; raises the budget error once it is spent.
using ChargeSteps = void (*)(lua_State* L, std::int64_t steps);

// Replaces the functions in the table at stack index `stringLib` (the string library) and in
// the global table "table".
void InstallBoundedFunctions(lua_State* L, int stringLib, ChargeSteps charge);

}  // namespace engine::lua
