// The guild chat board. Only members read and write their guild's board; a player in no guild
// is answered kNotInGuild (21112), which the client takes as the loss of the guild.
// - "chat.getCocChatList" [user, cursor, count]: {cocInfo, cocChatList} with the messages after
//   the cursor, oldest first, at most `count` (1..30, 30 when absent); for cursor 0 the newest
//   ones. Names and texts go out wrapped in double quotes. The newest id sent is remembered for
//   the chat flag of "game.bubble".
// - "chat.sendCocChat" [user, percent-encoded text]: the decoded UTF-8 text, its one pair of
//   surrounding quotes taken off, must be non-empty, free of control and bidirectional formatting
//   characters (player_text.h) and at most `messageBit` UTF-16 units long, and the sender's last
//   message at least `messageCocInterval` seconds ago by the server's clock. The general list's
//   banned words are masked as the client's board masks them (each occurrence one "*"), so a raw
//   call cannot post them. The board keeps the newest `messageCoc` messages.
// - "chat.sendCocSystemChat": refused; no player session sends system messages.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/guild_records.h"
#include "server/api/params.h"
#include "server/api/player_text.h"
#include "server/store/chat.h"
#include "server/store/guild.h"
#include "server/store/players.h"
#include "server/wire/codec.h"
#include "server/wire/codes.h"

namespace server {
namespace {

constexpr std::int64_t kChatPage = 30;

// UTF-16 units of well-formed UTF-8; -1 for anything else.
std::int64_t ChatUtf16Length(std::string_view s) {
  std::int64_t units = 0;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || s.size() - i <= std::size_t(extra)) return -1;
    std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(s[i + k]);
      if ((n & 0xC0) != 0x80) return -1;
      cp = (cp << 6) | (n & 0x3F);
    }
    static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    units += cp >= 0x10000 ? 2 : 1;
    i += std::size_t(extra) + 1;
  }
  return units;
}

Json ChatRecord(const store::ChatMessage& m) {
  return Json{{"chatId", m.chatId},        {"cocId", m.cocId},
              {"senderId", m.senderId},    {"icon", m.icon},
              {"name", Quoted(m.name)},    {"content", Quoted(m.content)},
              {"createTime", m.createTime}};
}

Message NotInGuild() { return Message::Fail(codes::kNotInGuild, "the player is in no guild"); }

Message ChatList(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto cursor = IntParam(c, 1);
  if (!cursor || *cursor < 0) return BadParameter("parameter 2 is not a chat id");
  std::int64_t count = kChatPage;
  if (ParamOf(c, 2)) {
    auto n = IntParam(c, 2);
    if (!n || *n < 1) return BadParameter("parameter 3 is not a message count");
    count = std::min(*n, kChatPage);
  }
  auto member = store::MemberOf(c.tx(), c.userId());
  auto guild = member ? store::LoadGuild(c.tx(), member->cocId) : std::nullopt;
  if (!guild) return NotInGuild();
  const std::vector<store::ChatMessage> messages = *cursor == 0 ? store::LatestChats(c.tx(), guild->cocId, count)
                                                                : store::ChatsAfter(c.tx(), guild->cocId, *cursor, count);
  Json list = Json::object();
  for (const store::ChatMessage& m : messages) list[std::to_string(m.chatId)] = ChatRecord(m);
  if (!messages.empty()) store::SaveSeenChatId(c.tx(), c.userId(), guild->cocId, messages.back().chatId);
  return Message::Ok(Json{{"cocInfo", CocRecord(c.tx(), *guild)}, {"cocChatList", std::move(list)}});
}

Message SendChat(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto encoded = TextParam(c, 1);
  if (!encoded) return BadParameter("parameter 2 is not a text");
  auto member = store::MemberOf(c.tx(), c.userId());
  if (!member || !store::LoadGuild(c.tx(), member->cocId)) return NotInGuild();
  auto decoded = wire::PercentDecode(*encoded, false);
  if (!decoded) return Message::Fail(codes::kChatInvalid, "the text is not percent-encoded");
  std::string text = std::move(*decoded);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  const std::int64_t units = ChatUtf16Length(text);
  if (units < 0) return Message::Fail(codes::kChatInvalid, "the text is not UTF-8");
  if (const char* fault = PlayerTextFault(text)) return Message::Fail(codes::kChatInvalid, fault);
  if (text.find_first_not_of(' ') == std::string::npos) return Message::Fail(codes::kChatEmpty, "the text is empty");
  if (units > content.guild().messageBit()) return Message::Fail(codes::kChatTooLong, "the text is too long");
  if (auto last = store::LastChatSend(c.tx(), c.userId()); last && c.gmt() - *last < content.guild().messageCocInterval())
    return Message::Fail(codes::kChatTooSoon, "the last message was sent too short a time ago");
  auto player = store::LoadPlayer(c.tx(), c.userId());
  store::ChatMessage m;
  m.cocId = member->cocId;
  m.senderId = c.userId();
  m.icon = HeadIcon(c.tx(), c.userId());
  m.name = player ? player->townName : "";
  m.content = content.profile().MaskBannedWords(text);
  m.createTime = c.gmt();
  const std::int64_t id = store::AddChat(c.tx(), m, content.guild().messageCoc());
  store::SaveChatSend(c.tx(), c.userId(), c.gmt());
  return Message::Ok(Json{{"chatId", id}});
}

Message SendSystemChat(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  return Message::Fail(codes::kSystemChatRefused, "system messages are not sent from a player's session");
}

}  // namespace

void RegisterChatApis(Api& api, const GameApiOptions& options) {
  auto content = options.content;
  api.Register("chat.getCocChatList", Access::kSession, [](Context& c) { return ChatList(c); });
  api.Register("chat.sendCocChat", Access::kSession, [content](Context& c) { return SendChat(c, *content); });
  api.Register("chat.sendCocSystemChat", Access::kSession, [](Context& c) { return SendSystemChat(c); });
}

}  // namespace server
