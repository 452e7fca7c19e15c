// The mailbox; the caller is the session's user, texts reach the store only as bound values.
// - "mail.getUnreadList" [user, offset, count]: the caller's unread mails in arrival order after
//   the first offset + 1 (the client sends the count it holds minus one), at most 30.
// - "mail.getReadList" [user, offset, count]: the read mails after the first `offset`, at most 30.
//   Both answer {"mailList": {mail id: record}}.
// - "mail.receiveAnnex" [user, mail]: the addressee reads the mail; its attachments are granted
//   once, in the same transaction (depot limits apply).
// - "mail.delete" [user, JSON text of mail ids]: the caller's read mails among them go.
// - "mail.send" [user, addressee, title, text]: to a mutual friend; title and text percent-
//   encoded UTF-8 within Bm_gameConfig's mailTitleBit and mailBit bytes, without a banned word of
//   the general list, control or bidirectional formatting characters (line breaks and tabs pass
//   in the text; player_text.h), neither of them blank or just "0". Player mail carries no
//   attachments.
//   The addressee's next "game.bubble" says "mailBubbleState" 1.
#include <algorithm>
#include <optional>
#include <string>

#include "server/api/catalogue.h"
#include "server/api/mail.h"
#include "engine/text/pattern.h"
#include "server/api/order_grants.h"
#include "server/api/params.h"
#include "server/api/player_text.h"
#include "server/api/social.h"
#include "server/store/mail.h"
#include "server/store/players.h"
#include "server/store/profile.h"
#include "server/store/social.h"
#include "server/wire/codes.h"

namespace server {
namespace {

constexpr std::int64_t kPage = 30;

Json MailPage(const std::vector<store::Mail>& mails) {
  Json list = Json::object();
  for (const store::Mail& m : mails) list[std::to_string(m.mailId)] = MailRecord(m);
  return Json{{"mailList", std::move(list)}};
}

Message Page(Context& c, bool read) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto offset = IntParam(c, 1);
  auto count = IntParam(c, 2);
  if (!offset || *offset < (read ? 0 : -1)) return BadParameter("parameter 2 is not an offset");
  if (!count || *count < 1) return BadParameter("parameter 3 is not a positive count");
  const std::int64_t skip = read ? *offset : *offset + 1;
  return Message::Map(MailPage(store::LoadMails(c.tx(), c.userId(), read, skip, std::min(*count, kPage))));
}

Message ReceiveAnnex(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto id = IntParam(c, 1);
  if (!id) return BadParameter("parameter 2 is not a mail id");
  auto mail = store::LoadMail(c.tx(), *id);
  if (!mail || mail->ownerId != c.userId()) return Refuse(codes::kMailNotFound, "no such mail of the caller's");
  if (mail->read) return Message::Ok();
  if (!mail->annexTaken) {
    auto player = store::LoadPlayer(c.tx(), c.userId());
    if (!player) return Refuse(codes::kMailNotFound, "the session's user has no town");
    if (auto refusal = GrantAll(c, content, *player, wire::ParseObject(mail->annex))) return *refusal;
    store::SavePlayer(c.tx(), *player);
  }
  store::MarkMailRead(c.tx(), *id, true);
  return Message::Ok();
}

Message Delete(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto text = TextParam(c, 1);
  if (!text) return BadParameter("parameter 2 is not the text of a list of mail ids");
  const Json ids = Json::parse(*text, nullptr, false);
  if (!ids.is_array()) return BadParameter("parameter 2 is not the text of a list of mail ids");
  for (const Json& id : ids)
    if (!id.is_number_integer()) return BadParameter("a mail id is no integer");
  for (const Json& id : ids) {
    auto mail = store::LoadMail(c.tx(), id.get<std::int64_t>());
    // Only the caller's read mail goes; another id names nothing of the caller's.
    if (mail && mail->ownerId == c.userId() && mail->read) store::DeleteMail(c.tx(), mail->mailId);
  }
  return Message::Ok();
}

Message Send(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto target = IntParam(c, 1);
  auto rawTitle = TextParam(c, 2);
  auto rawText = TextParam(c, 3);
  if (!target) return BadParameter("parameter 2 is not a user id");
  if (!rawTitle || !rawText) return BadParameter("the title and the text are not texts");
  auto title = DecodeMailText(*rawTitle, false);
  auto text = DecodeMailText(*rawText, true);
  // The writing tab sends only a title and a text that both hold more than blanks.
  auto blank = [](const std::string& t) { return t.find_first_not_of(" \t\r\n") == std::string::npos; };
  if (!title || !text || blank(*title) || blank(*text))
    return Refuse(codes::kMailBadText, "the title or the text is empty or no valid encoded UTF-8");
  if (const char* fault = PlayerTextFault(*title)) return Refuse(codes::kMailBadText, fault);
  if (const char* fault = PlayerTextFault(*text, true)) return Refuse(codes::kMailBadText, fault);
  // A title or text of just "0" stands for no text.
  auto zero = [](const std::string& t) {
    const auto b = t.find_first_not_of(" \t\r\n");
    return b != std::string::npos && t.substr(b, t.find_last_not_of(" \t\r\n") - b + 1) == "0";
  };
  if (zero(*title) || zero(*text)) return Refuse(codes::kMailBadText, "the title or the text is just \"0\"");
  const ProfileContent& rules = content.profile();
  if (std::int64_t(title->size()) > rules.mailTitleBit() || std::int64_t(text->size()) > rules.mailBit())
    return Refuse(codes::kMailTooLong, "the title or the text is too long");
  if (rules.HasBannedGeneralWord(*title) || rules.HasBannedGeneralWord(*text))
    return Refuse(codes::kMailBannedWord, "the title or the text holds a banned word");
  if (*target == c.userId() || !store::Follows(c.tx(), c.userId(), *target) ||
      !store::Follows(c.tx(), *target, c.userId()))
    return Refuse(codes::kMailNotFriend, "the addressee is no mutual friend");
  auto sender = store::LoadPlayer(c.tx(), c.userId());
  if (!sender) return Refuse(codes::kMailNotFriend, "the session's user has no town");
  store::Mail mail;
  mail.ownerId = *target;
  mail.senderId = c.userId();
  mail.icon = FriendRecord(c.tx(), c.userId(), true)["headImgId"].get<std::int64_t>();
  mail.name = sender->townName;
  mail.title = *title;
  mail.content = *text;
  mail.createTime = c.gmt();
  store::InsertMail(c.tx(), mail);
  store::RaiseFlag(c.tx(), *target, kMailFlag);
  return Message::Ok();
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> DecodeMailText(const std::string& encoded, bool lineBreaks) {
  std::string out;
  out.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    char ch = encoded[i];
    if (ch == '%') {
      if (i + 2 >= encoded.size()) return std::nullopt;  // a stray "%"
      const int hi = HexDigit(encoded[i + 1]), lo = HexDigit(encoded[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      ch = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    const unsigned char u = static_cast<unsigned char>(ch);
    if (u == 0 || (u < 0x20 && !(lineBreaks && (u == '\n' || u == '\r' || u == '\t')))) return std::nullopt;
    out += ch;
  }
  if (!engine::IsValidUtf8(out)) return std::nullopt;
  return out;
}

Json MailRecord(const store::Mail& m) {
  Json annex = Json::parse(m.annex, nullptr, false);
  return Json{{"mailId", m.mailId},
              {"userId", m.ownerId},
              {"senderId", m.senderId},
              {"icon", m.icon},
              {"name", "\"" + m.name + "\""},
              {"content", m.content},
              {"title", m.title},
              {"annexList", m.annexTaken || !annex.is_object() ? Json::object() : annex},
              {"createTime", m.createTime}};
}

Json UnreadMailList(store::Transaction& tx, std::int64_t userId) {
  return MailPage(store::LoadMails(tx, userId, false, 0, kPage))["mailList"];
}

void RegisterMailApis(Api& api, const GameApiOptions& options) {
  auto content = options.content;
  api.Register("mail.getUnreadList", Access::kSession, [](Context& c) { return Page(c, false); }, Effect::kReadOnly);
  api.Register("mail.getReadList", Access::kSession, [](Context& c) { return Page(c, true); }, Effect::kReadOnly);
  api.Register("mail.receiveAnnex", Access::kSession, [content](Context& c) { return ReceiveAnnex(c, *content); });
  api.Register("mail.delete", Access::kSession, [](Context& c) { return Delete(c); });
  api.Register("mail.send", Access::kSession, [content](Context& c) { return Send(c, *content); });
}

}  // namespace server
