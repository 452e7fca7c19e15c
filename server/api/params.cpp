/*
 * Reads request parameters by position and turns failures into answers. The typed readers go
 * through one bounds-checked lookup and give an empty optional for a value they cannot use, which
 * leaves the choice of answer to the handler. The two checks work the other way round: an empty
 * result means the request may go on.
 */
#include "server/api/params.h"

#include <charconv>
#include <limits>

#include "server/wire/codes.h"

namespace server {

const Json* ParamOf(const Context& c, std::size_t index) {
  const Json& params = c.params();
  if (!params.is_array() || index >= params.size()) return nullptr;
  return &params[index];
}

std::optional<std::int64_t> IntParam(const Context& c, std::size_t index) {
  const Json* p = ParamOf(c, index);
  if (!p || !p->is_number_integer()) return std::nullopt;
  // The unsigned test must come first: 18446744073709551615 read as a signed 64-bit number becomes
  // -1 and would pass the range test below.
  if (p->is_number_unsigned() && p->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
    return std::nullopt;
  std::int64_t v = p->get<std::int64_t>();
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return v;
}

std::optional<std::string> TextParam(const Context& c, std::size_t index) {
  const Json* p = ParamOf(c, index);
  if (!p || !p->is_string()) return std::nullopt;
  return p->get<std::string>();
}

Message BadParameter(const std::string& what) { return Message::Fail(codes::kBadParameter, what); }

Message AmountTooLarge() { return Message::Fail(codes::kAmountTooLarge, "the amount would exceed what a count can hold"); }

Message Refuse(int code, const std::string& why) { return Message::Fail(code, why); }

std::optional<Message> CheckCaller(const Context& c, std::size_t index) {
  auto id = IntParam(c, index);
  // Indexes count from 0 but the texts count from 1, so index 0 is reported as parameter 1.
  if (!id) return BadParameter("parameter " + std::to_string(index + 1) + " is not a user id");
  if (*id != c.userId()) return Message::Fail(codes::kNotTheCaller, "the user id is not the session's user");
  return std::nullopt;
}

std::optional<Message> CheckClientSecond(const Context& c, std::size_t index) {
  const Json* p = ParamOf(c, index);
  // Unlike IntParam this sets no 32-bit limit, as the value itself is not read.
  if (!p || !p->is_number_integer()) return BadParameter("parameter " + std::to_string(index + 1) + " is not a second");
  return std::nullopt;
}

std::optional<std::int64_t> ParsePositiveId(const std::string& text) {
  std::int64_t id = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  // from_chars stops at the first character it cannot use, so "12a" fails on the end test. Empty
  // text and overflow set ec, "-5" parses but fails the sign test, and "007" passes as 7.
  if (ec != std::errc() || end != text.data() + text.size() || id <= 0) return std::nullopt;
  return id;
}

std::variant<store::Player, Message> LoadCaller(Context& c) {
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return Message::Fail(codes::kVisitTargetUnavailable, "the session's user has no town");
  return *player;
}

}  // namespace server
