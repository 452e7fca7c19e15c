/*
 * Replaces the pattern functions of Lua's string library, and wraps string.rep and table.move, so
 * that long work inside one C call can be charged to a budget. InstallBoundedFunctions stores the
 * callback in gCharge, which must happen before any of these functions run. Each pattern call
 * prepares a MatchState and runs Match from successive start positions; Match and its helpers call
 * one another to backtrack. Step counts the work and charges it in batches, and Flush charges the
 * rest before results are returned. The wrappers reach the function they replace through an
 * upvalue.
 */
#include "engine/lua/bounded_strings.h"

#include <lua.hpp>

#include <cctype>
#include <cstddef>
#include <cstring>

// The pattern matcher follows the Lua 5.4 pattern rules. It is C-style on purpose: errors leave
// by the VM's long jump, so no frame here may own anything with a destructor.

namespace engine::lua {
namespace {

// One pointer for the whole process: a later install replaces the callback for every Lua state.
ChargeSteps gCharge = nullptr;

constexpr int kMaxCaptures = 32;
// The two markers are negative so that they cannot be mistaken for a real capture length, which is
// 0 or more.
constexpr std::ptrdiff_t kCapUnfinished = -1;
constexpr std::ptrdiff_t kCapPosition = -2;
// Bounds how deep Match may recurse, since each level takes C stack. The 201st nested call raises
// "pattern too complex".
constexpr int kMaxMatchDepth = 200;
constexpr char kEsc = '%';
constexpr const char kSpecials[] = "^$*+?.([%-";
// Steps are handed to the budget in batches; the remainder when the function ends.
constexpr std::int64_t kBatch = 4096;

// The state of one pattern call, shared by the matching helpers. Entries of capture below level
// are in use, and steps holds the work not yet charged. Plain data only, because an error skips
// the frames that hold it.
struct MatchState {
  const char* srcInit;
  const char* srcEnd;
  const char* patEnd;
  lua_State* L;
  int matchDepth;
  int level;
  std::int64_t steps;
  struct {
    const char* init;
    std::ptrdiff_t len;
  } capture[kMaxCaptures];
};

// The ctype functions are undefined for negative values, and plain char may be signed. Ranges also
// compare as bytes this way.
unsigned char U(char c) { return static_cast<unsigned char>(c); }

void Step(MatchState* ms) {
  if (++ms->steps >= kBatch) {
    std::int64_t n = ms->steps;
    // Reset before the call, so the batch is not counted twice if the callback leaves by an error.
    ms->steps = 0;
    gCharge(ms->L, n);
  }
}

void Flush(MatchState* ms) {
  std::int64_t n = ms->steps;
  ms->steps = 0;
  if (n > 0) gCharge(ms->L, n);
}

const char* Match(MatchState* ms, const char* s, const char* p);

int CheckCapture(MatchState* ms, int l) {
  // Turns the digit into an index: '1' gives 0, while '0' gives -1 and is refused. A capture that
  // is still open cannot be referred to either.
  l -= '1';
  if (l < 0 || l >= ms->level || ms->capture[l].len == kCapUnfinished)
    return luaL_error(ms->L, "invalid capture index %%%d", l + 1);
  return l;
}

int CaptureToClose(MatchState* ms) {
  int level = ms->level;
  // Searches from the newest down, so in "((a)b)" the first ')' closes capture 1 and the second
  // closes capture 0.
  for (level--; level >= 0; level--)
    if (ms->capture[level].len == kCapUnfinished) return level;
  return luaL_error(ms->L, "invalid pattern capture");
}

// Returns the position just after one single-character item, where a repeat suffix may stand: for
// "[a-z]*" that is the '*'. Looking at patEnd itself is allowed because Lua keeps a zero byte
// after each string.
const char* ClassEnd(MatchState* ms, const char* p) {
  switch (*p++) {
    case kEsc:
      if (p == ms->patEnd) luaL_error(ms->L, "malformed pattern (ends with '%%')");
      return p + 1;
    case '[':
      if (*p == '^') p++;
      // The first character is consumed before the test for ']', so "[]]" is a set that holds ']'.
      do {
        if (p == ms->patEnd) luaL_error(ms->L, "malformed pattern (missing ']')");
        if (*(p++) == kEsc && p < ms->patEnd) p++;
      } while (*p != ']');
      return p + 1;
    default:
      return p;
  }
}

bool MatchClass(int c, int cl) {
  bool res;
  switch (std::tolower(cl)) {
    case 'a': res = std::isalpha(c); break;
    case 'c': res = std::iscntrl(c); break;
    case 'd': res = std::isdigit(c); break;
    case 'g': res = std::isgraph(c); break;
    case 'l': res = std::islower(c); break;
    case 'p': res = std::ispunct(c); break;
    case 's': res = std::isspace(c); break;
    case 'u': res = std::isupper(c); break;
    case 'w': res = std::isalnum(c); break;
    case 'x': res = std::isxdigit(c); break;
    // After '%' any character that is no class letter stands for itself, as in "%.".
    default: return cl == c;
  }
  // An upper-case letter is the complement: %D accepts whatever %d refuses.
  return std::isupper(cl) ? !res : res;
}

// p at '[', ec at the closing ']'.
bool MatchBracketClass(int c, const char* p, const char* ec) {
  bool sig = true;
  if (*(p + 1) == '^') {
    sig = false;
    p++;
  }
  while (++p < ec) {
    if (*p == kEsc) {
      p++;
      if (MatchClass(c, U(*p))) return sig;
    } else if (*(p + 1) == '-' && p + 2 < ec) {
      // For "a-z" p now stands on 'z' and p - 2 on 'a'. A '-' just before the closing bracket, as
      // in "[a-]", does not get here and is an ordinary character.
      p += 2;
      if (U(*(p - 2)) <= c && c <= U(*p)) return sig;
    } else if (U(*p) == c) {
      return sig;
    }
  }
  return !sig;
}

bool SingleMatch(MatchState* ms, const char* s, const char* p, const char* ep) {
  if (s >= ms->srcEnd) return false;
  int c = U(*s);
  switch (*p) {
    case '.': return true;
    case kEsc: return MatchClass(c, U(*(p + 1)));
    case '[': return MatchBracketClass(c, p, ep - 1);
    default: return U(*p) == c;
  }
}

const char* MatchBalance(MatchState* ms, const char* s, const char* p) {
  if (p >= ms->patEnd - 1) luaL_error(ms->L, "malformed pattern (missing arguments to '%%b')");
  if (s >= ms->srcEnd || *s != *p) return nullptr;
  char b = *p, e = *(p + 1);
  int cont = 1;
  while (++s < ms->srcEnd) {
    Step(ms);
    // The closing character is tested first, so equal delimiters work: "%b||" matches "|a|". On
    // "(a(b)c)" with "%b()" cont goes 1, 2, 1, 0.
    if (*s == e) {
      if (--cont == 0) return s + 1;
    } else if (*s == b) {
      cont++;
    }
  }
  return nullptr;
}

const char* MaxExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
  std::ptrdiff_t i = 0;
  while (SingleMatch(ms, s + i, p, ep)) {
    Step(ms);
    i++;
  }
  // Gives characters back one at a time until the rest fits: for "a*ab" on "aaab" i reaches 3, the
  // rest fails there, and 2 succeeds. For '+' the caller has already taken one character, so i = 0
  // still means one.
  while (i >= 0) {
    if (const char* res = Match(ms, s + i, ep + 1)) return res;
    i--;
  }
  return nullptr;
}

const char* MinExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
  for (;;) {
    // Tries the rest of the pattern before taking another character, which gives the shortest
    // match. Each round is charged by this call.
    if (const char* res = Match(ms, s, ep + 1)) return res;
    if (!SingleMatch(ms, s, p, ep)) return nullptr;
    s++;
  }
}

const char* StartCapture(MatchState* ms, const char* s, const char* p, std::ptrdiff_t what) {
  if (ms->level >= kMaxCaptures) luaL_error(ms->L, "too many captures");
  ms->capture[ms->level].init = s;
  ms->capture[ms->level].len = what;
  ms->level++;
  const char* res = Match(ms, s, p);
  // Gives the slot back, so that the next alternative sees the captures as they were.
  if (!res) ms->level--;
  return res;
}

const char* EndCapture(MatchState* ms, const char* s, const char* p) {
  int l = CaptureToClose(ms);
  ms->capture[l].len = s - ms->capture[l].init;
  const char* res = Match(ms, s, p);
  // Reopens the capture on failure, because backtracking may close it at another place.
  if (!res) ms->capture[l].len = kCapUnfinished;
  return res;
}

const char* MatchCapture(MatchState* ms, const char* s, int l) {
  l = CheckCapture(ms, l);
  std::size_t len = static_cast<std::size_t>(ms->capture[l].len);
  // A position capture has length -2, which becomes a huge size_t here, so referring back to one
  // fails to match.
  if (static_cast<std::size_t>(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0) return s + len;
  return nullptr;
}

// Matches the pattern from p at s and returns the end of the match, or null. Simple items are
// handled by looping in place; recursion is kept for captures and repeats, where a failure must
// return to a choice.
const char* Match(MatchState* ms, const char* s, const char* p) {
  if (ms->matchDepth-- == 0) luaL_error(ms->L, "pattern too complex");
  Step(ms);
  for (;;) {
    if (p == ms->patEnd) break;
    bool again = false;
    switch (*p) {
      case '(':
        if (*(p + 1) == ')') s = StartCapture(ms, s, p + 2, kCapPosition);
        else s = StartCapture(ms, s, p + 1, kCapUnfinished);
        break;
      case ')':
        s = EndCapture(ms, s, p + 1);
        break;
      case '$':
        // '$' anchors only as the last pattern character; elsewhere it is an ordinary one.
        if (p + 1 == ms->patEnd) {
          s = (s == ms->srcEnd) ? s : nullptr;
          break;
        }
        goto dflt;
      case kEsc:
        switch (*(p + 1)) {
          case 'b':
            s = MatchBalance(ms, s, p + 2);
            if (s) {
              // Skips "%b" and its two delimiters.
              p += 4;
              again = true;
            }
            break;
          case 'f': {
            p += 2;
            if (*p != '[') luaL_error(ms->L, "missing '[' after '%%f' in pattern");
            const char* ep = ClassEnd(ms, p);
            // The text is treated as if a zero byte stood on both sides, so "%f[%a]" can match at
            // the very start. A frontier moves only p and consumes no text.
            char previous = (s == ms->srcInit) ? '\0' : *(s - 1);
            char current = (s < ms->srcEnd) ? *s : '\0';
            if (!MatchBracketClass(U(previous), p, ep - 1) && MatchBracketClass(U(current), p, ep - 1)) {
              p = ep;
              again = true;
            } else {
              s = nullptr;
            }
            break;
          }
          case '0': case '1': case '2': case '3': case '4':
          case '5': case '6': case '7': case '8': case '9':
            s = MatchCapture(ms, s, U(*(p + 1)));
            if (s) {
              p += 2;
              again = true;
            }
            break;
          default:
            goto dflt;
        }
        break;
      default:
      dflt: {
        const char* ep = ClassEnd(ms, p);
        if (!SingleMatch(ms, s, p, ep)) {
          // These suffixes accept zero occurrences, so matching goes on after the suffix with s
          // unchanged.
          if (*ep == '*' || *ep == '?' || *ep == '-') {
            p = ep + 1;
            again = true;
          } else {
            s = nullptr;
          }
        } else {
          switch (*ep) {
            case '?':
              // Tries with the character first, then without: "a?ab" on "ab" succeeds only on the
              // second way.
              if (const char* res = Match(ms, s + 1, ep + 1)) {
                s = res;
              } else {
                p = ep + 1;
                again = true;
              }
              break;
            case '+': s = MaxExpand(ms, s + 1, p, ep); break;
            case '*': s = MaxExpand(ms, s, p, ep); break;
            case '-': s = MinExpand(ms, s, p, ep); break;
            default:
              s++;
              p = ep;
              again = true;
          }
        }
        break;
      }
    }
    if (!again) break;
    // Counts every turn of the loop, or a long literal pattern would cost a single step.
    Step(ms);
  }
  ms->matchDepth++;
  return s;
}

// Pushes capture i (the whole match when there are no captures); its length, or kCapPosition.
void PushOneCapture(MatchState* ms, int i, const char* s, const char* e) {
  if (i >= ms->level) {
    if (i != 0) luaL_error(ms->L, "invalid capture index %%%d", i + 1);
    lua_pushlstring(ms->L, s, static_cast<std::size_t>(e - s));
    return;
  }
  std::ptrdiff_t l = ms->capture[i].len;
  // A pattern such as "(a" can match to its end with the capture still open, which is noticed only
  // here.
  if (l == kCapUnfinished) luaL_error(ms->L, "unfinished capture");
  if (l == kCapPosition) lua_pushinteger(ms->L, (ms->capture[i].init - ms->srcInit) + 1);
  else lua_pushlstring(ms->L, ms->capture[i].init, static_cast<std::size_t>(l));
}

int PushCaptures(MatchState* ms, const char* s, const char* e) {
  // find passes a null s because it has already pushed the positions; the whole match is then not
  // added as a capture.
  int n = (ms->level == 0 && s) ? 1 : ms->level;
  luaL_checkstack(ms->L, n, "too many captures");
  for (int i = 0; i < n; i++) PushOneCapture(ms, i, s, e);
  return n;
}

bool NoSpecials(const char* p, std::size_t l) {
  // strchr would find its own terminator for a zero byte and report it as special, hence the
  // separate test.
  for (std::size_t i = 0; i < l; i++)
    if (p[i] != '\0' && std::strchr(kSpecials, p[i])) return false;
  return true;
}

void Prepare(MatchState* ms, lua_State* L, const char* s, std::size_t ls, const char* p, std::size_t lp) {
  ms->L = L;
  ms->matchDepth = kMaxMatchDepth;
  ms->srcInit = s;
  ms->srcEnd = s + ls;
  ms->patEnd = p + lp;
  ms->steps = 0;
  ms->level = 0;
}

void Reprepare(MatchState* ms) {
  // Clears captures and depth for a new start position but leaves steps alone, so work adds up
  // over all attempts.
  ms->level = 0;
  ms->matchDepth = kMaxMatchDepth;
}

// Gives a 1-based start. With length 5, -2 becomes 4 and both 0 and -9 become 1. A start past the
// end is returned as it is, for the caller to check.
std::size_t StartIndex(lua_Integer pos, std::size_t len) {
  if (pos > 0) return static_cast<std::size_t>(pos);
  if (pos == 0) return 1;
  if (pos < -static_cast<lua_Integer>(len)) return 1;
  return len + static_cast<std::size_t>(pos) + 1;
}

// Plain search; each candidate position costs a step per 64 bytes compared.
const char* FindPlain(MatchState* ms, const char* s, std::size_t l, const char* p, std::size_t lp) {
  if (lp == 0) return s;
  if (lp > l) return nullptr;
  std::size_t rest = lp - 1;
  // From here l counts possible start positions: 10 bytes and a pattern of 3 leave 8.
  l -= rest;
  while (l > 0) {
    const char* hit = static_cast<const char*>(std::memchr(s, *p, l));
    if (!hit) break;
    ms->steps += static_cast<std::int64_t>(rest / 64);
    Step(ms);
    hit++;
    if (std::memcmp(hit, p + 1, rest) == 0) return hit - 1;
    l -= static_cast<std::size_t>(hit - s);
    s = hit;
  }
  return nullptr;
}

int FindAux(lua_State* L, bool find) {
  std::size_t ls, lp;
  const char* s = luaL_checklstring(L, 1, &ls);
  const char* p = luaL_checklstring(L, 2, &lp);
  std::size_t init = StartIndex(luaL_optinteger(L, 3, 1), ls) - 1;
  // A start just after the last byte is allowed, since an empty pattern matches there.
  if (init > ls) {
    luaL_pushfail(L);
    return 1;
  }
  MatchState ms;
  Prepare(&ms, L, s, ls, p, lp);
  if (find && (lua_toboolean(L, 4) || NoSpecials(p, lp))) {
    const char* hit = FindPlain(&ms, s + init, ls - init, p, lp);
    Flush(&ms);
    if (hit) {
      lua_pushinteger(L, (hit - s) + 1);
      lua_pushinteger(L, static_cast<lua_Integer>((hit - s) + static_cast<std::ptrdiff_t>(lp)));
      return 2;
    }
  } else {
    const char* s1 = s + init;
    bool anchor = (*p == '^');
    if (anchor) {
      p++;
      lp--;
    }
    Prepare(&ms, L, s, ls, p, lp);
    // Also tries the position at srcEnd, where an empty match can succeed. An anchored pattern
    // gets one attempt.
    do {
      Reprepare(&ms);
      if (const char* e = Match(&ms, s1, p)) {
        Flush(&ms);
        if (find) {
          lua_pushinteger(L, (s1 - s) + 1);
          // The offset of the exclusive end equals the 1-based inclusive end, so no 1 is added.
          lua_pushinteger(L, e - s);
          return PushCaptures(&ms, nullptr, nullptr) + 2;
        }
        return PushCaptures(&ms, s1, e);
      }
    } while (s1++ < ms.srcEnd && !anchor);
    Flush(&ms);
  }
  luaL_pushfail(L);
  return 1;
}

int Find(lua_State* L) { return FindAux(L, true); }
int MatchFn(lua_State* L) { return FindAux(L, false); }

struct GMatchState {
  const char* src;
  const char* p;
  const char* lastMatch;
  MatchState ms;
};

int GMatchNext(lua_State* L) {
  auto* gm = static_cast<GMatchState*>(lua_touserdata(L, lua_upvalueindex(3)));
  // The iterator may be called from another coroutine than the one that made it, so results and
  // errors must use the current state.
  gm->ms.L = L;
  for (const char* src = gm->src; src <= gm->ms.srcEnd; src++) {
    Reprepare(&gm->ms);
    const char* e = Match(&gm->ms, src, gm->p);
    // Refuses an empty match that ends where the last match did, which would otherwise be returned
    // again and again.
    if (e && e != gm->lastMatch) {
      gm->src = gm->lastMatch = e;
      Flush(&gm->ms);
      return PushCaptures(&gm->ms, src, e);
    }
  }
  Flush(&gm->ms);
  return 0;
}

int GMatch(lua_State* L) {
  std::size_t ls, lp;
  const char* s = luaL_checklstring(L, 1, &ls);
  const char* p = luaL_checklstring(L, 2, &lp);
  std::size_t init = StartIndex(luaL_optinteger(L, 3, 1), ls) - 1;
  // Leaves just the text and the pattern, so that the userdata pushed next becomes the third
  // upvalue.
  lua_settop(L, 2);
  auto* gm = static_cast<GMatchState*>(lua_newuserdatauv(L, sizeof(GMatchState), 0));
  // A start past the end puts src beyond srcEnd, and the iterator then yields nothing.
  if (init > ls) init = ls + 1;
  Prepare(&gm->ms, L, s, ls, p, lp);
  gm->src = s + init;
  gm->p = p;
  gm->lastMatch = nullptr;
  // The closure holds the text, the pattern and the state as upvalues 1 to 3. The first two keep
  // the strings alive that the state points into.
  lua_pushcclosure(L, GMatchNext, 3);
  return 1;
}

void AddReplacementText(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
  lua_State* L = ms->L;
  std::size_t l;
  const char* news = lua_tolstring(L, 3, &l);
  const char* p;
  while ((p = static_cast<const char*>(std::memchr(news, kEsc, l))) != nullptr) {
    luaL_addlstring(b, news, static_cast<std::size_t>(p - news));
    p++;
    if (*p == kEsc) {
      luaL_addchar(b, *p);
    } else if (*p == '0') {
      luaL_addlstring(b, s, static_cast<std::size_t>(e - s));
    } else if (std::isdigit(U(*p))) {
      PushOneCapture(ms, *p - '1', s, e);
      luaL_addvalue(b);  // a position capture adds its number's text
    } else {
      luaL_error(L, "invalid use of '%c' in replacement string", kEsc);
    }
    // Must come before news moves, as the length used up is measured from its old start.
    l -= static_cast<std::size_t>(p + 1 - news);
    news = p + 1;
  }
  luaL_addlstring(b, news, l);
}

bool AddValue(MatchState* ms, luaL_Buffer* b, const char* s, const char* e, int tr) {
  lua_State* L = ms->L;
  switch (tr) {
    case LUA_TFUNCTION: {
      lua_pushvalue(L, 3);
      int n = PushCaptures(ms, s, e);
      lua_call(L, n, 1);
      break;
    }
    case LUA_TTABLE:
      PushOneCapture(ms, 0, s, e);
      lua_gettable(L, 3);
      break;
    default:
      AddReplacementText(ms, b, s, e);
      return true;
  }
  // nil or false from the function or table keeps the matched text and does not count as a change.
  if (!lua_toboolean(L, -1)) {
    lua_pop(L, 1);
    luaL_addlstring(b, s, static_cast<std::size_t>(e - s));
    return false;
  }
  if (!lua_isstring(L, -1)) return luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  luaL_addvalue(b);
  return true;
}

int GSub(lua_State* L) {
  std::size_t srcl, lp;
  const char* src = luaL_checklstring(L, 1, &srcl);
  const char* p = luaL_checklstring(L, 2, &lp);
  const char* lastMatch = nullptr;
  int tr = lua_type(L, 3);
  // The default limit is one match per position including the end, so it cuts nothing off.
  lua_Integer maxS = luaL_optinteger(L, 4, static_cast<lua_Integer>(srcl) + 1);
  bool anchor = (*p == '^');
  lua_Integer n = 0;
  bool changed = false;
  luaL_argexpected(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                   "string/function/table");
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  if (anchor) {
    p++;
    lp--;
  }
  MatchState ms;
  Prepare(&ms, L, src, srcl, p, lp);
  while (n < maxS) {
    Reprepare(&ms);
    const char* e = Match(&ms, src, p);
    // After an empty match the next round finds the same end, refuses it and copies one byte
    // instead. So replacing "" by "-" in "abc" gives "-a-b-c-" with a count of 4.
    if (e && e != lastMatch) {
      n++;
      changed = AddValue(&ms, &b, src, e, tr) || changed;
      src = lastMatch = e;
    } else if (src < ms.srcEnd) {
      luaL_addchar(&b, *src++);
    } else {
      break;
    }
    if (anchor) break;
  }
  Flush(&ms);
  if (!changed) {
    // With nothing replaced the original string value is returned and the buffer is dropped.
    lua_pushvalue(L, 1);
  } else {
    luaL_addlstring(&b, src, static_cast<std::size_t>(ms.srcEnd - src));
    luaL_pushresult(&b);
  }
  lua_pushinteger(L, n);
  return 2;
}

// string.rep of an empty text with an empty separator loops once per copy for nothing.
int Rep(lua_State* L) {
  std::size_t l = 0, lsep = 0;
  luaL_checklstring(L, 1, &l);
  // Checked before the shortcut, so a count that is no integer still raises an error.
  luaL_checkinteger(L, 2);
  luaL_optlstring(L, 3, "", &lsep);
  if (l + lsep == 0) {
    lua_pushliteral(L, "");
    return 1;
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  // Moves the original function below its arguments, as lua_call expects.
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, 1);
  return 1;
}

// table.move(a1, f, e, t [, a2]) copies e - f + 1 elements in one C loop: charged up front.
int Move(lua_State* L) {
  lua_Integer f = luaL_checkinteger(L, 2);
  lua_Integer e = luaL_checkinteger(L, 3);
  // An empty range costs nothing but still goes to the original, which handles the other
  // arguments.
  if (e >= f) {
    // The element count as an unsigned difference cannot overflow.
    auto count = static_cast<lua_Unsigned>(e) - static_cast<lua_Unsigned>(f) + 1;
    gCharge(L, count > static_cast<lua_Unsigned>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(count));
  }
  int n = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, n, 1);
  return 1;
}

// Puts fn in place of the named field and keeps the old value as upvalue 1. The table index must
// be absolute, because values are pushed between its two uses.
void Wrap(lua_State* L, int table, const char* name, lua_CFunction fn) {
  lua_getfield(L, table, name);
  lua_pushcclosure(L, fn, 1);
  lua_setfield(L, table, name);
}

}  // namespace

void InstallBoundedFunctions(lua_State* L, int stringLib, ChargeSteps charge) {
  gCharge = charge;
  stringLib = lua_absindex(L, stringLib);
  static const luaL_Reg patterns[] = {{"find", Find}, {"match", MatchFn}, {"gmatch", GMatch}, {"gsub", GSub}};
  for (const auto& r : patterns) {
    lua_pushcfunction(L, r.func);
    lua_setfield(L, stringLib, r.name);
  }
  Wrap(L, stringLib, "rep", Rep);
  // If the global is not a table, move is left alone; the pop removes whatever was pushed.
  if (lua_getglobal(L, LUA_TABLIBNAME) == LUA_TTABLE) Wrap(L, lua_gettop(L), "move", Move);
  lua_pop(L, 1);
}

}  // namespace engine::lua
