/*
 * Turns server JSON into mail records and keeps them in two stores by mail id, one unread and one
 * read, from which sorted lists are built on demand. Records come in through Init or ReadPage,
 * which both parse with Vo::ReadMail; AddMailList then sorts a batch by time and AddMail numbers
 * the mails, and that number orders the views. A change to a store marks its view dirty, and
 * unReadList or ReadList rebuilds the view at its next call. New code that touches a store must
 * set the matching flag too, or callers go on getting the old copies.
 */
#include "src/core/string_x.h"
#include "src/social/mail_proxy.h"

#include <algorithm>

#include "engine/core/log.h"
#include "src/data/vo.h"
#include "src/social/mail_handler.h"

namespace Vo {
namespace {

// Writes one code point as UTF-8 in one to three bytes: 0xE9 becomes C3 A9 and 0x20AC becomes E2
// 82 AC. No four-byte form is needed, since Shown passes at most 0xFFFF, the largest value of four
// hex digits.
void AppendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Shown(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\\n") == 0) {
      out += '\n';
      ++i;
    } else if (text.compare(i, 3, "\\ n") == 0) {
      out += '\n';
      i += 2;
    } else if (text[i] == '"') {
      continue;
    } else if (text.compare(i, 2, "\\u") == 0 && i + 6 <= text.size() &&
               std::all_of(text.begin() + i + 2, text.begin() + i + 6, [](char c) { return Hex(c) >= 0; })) {
      unsigned cp = 0;
      for (std::size_t k = i + 2; k < i + 6; ++k) cp = cp * 16 + unsigned(Hex(text[k]));
      // A lone surrogate half has no character of its own.
      if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
      AppendUtf8(out, cp);
      // Together with the loop's own ++i this passes the six characters of the escape.
      i += 5;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// A player's texts arrive as typed and are shown so; the server's own mails write line breaks
// and characters as escapes.
std::string MailUnread::titleValue() const { return IsSystem() ? Shown(title) : title; }
std::string MailUnread::contentValue() const {
  if (content.is_null()) return "";
  // A body of another JSON type is shown as its JSON text instead of failing the mail.
  std::string text = content.is_string() ? content.get<std::string>() : content.dump();
  return IsSystem() ? Shown(std::move(text)) : text;
}
std::string MailUnread::senderName() const { return StringX::WipeQuotationMark(name); }

// Parses into a local record and writes out on success only, so a failed read leaves the caller's
// record as it was. A missing or null field keeps its default, while a field of the wrong type
// fails the whole record. An annexList that is no object counts as no attachments, but an amount
// in it that is no integer is a failure.
bool ReadMail(const engine::json::Json& j, MailUnread& out) {
  if (!j.is_object()) return false;
  MailUnread m;
  auto integer = [&j](const char* name, std::int32_t& slot) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_number_integer()) return false;
    slot = it->get<std::int32_t>();
    return true;
  };
  auto text = [&j](const char* name, std::string& slot) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    slot = it->get<std::string>();
    return true;
  };
  if (!integer("mailId", m.mailId) || !integer("userId", m.userId) || !integer("senderId", m.senderId) ||
      !integer("icon", m.icon) || !integer("createTime", m.createTime) || !text("name", m.name) ||
      !text("title", m.title))
    return false;
  if (auto it = j.find("content"); it != j.end()) m.content = *it;
  if (auto it = j.find("annexList"); it != j.end() && it->is_object())
    for (auto a = it->begin(); a != it->end(); ++a) {
      if (!a->is_number_integer()) return false;
      m.annexList.emplace_back(a.key(), a->get<std::int32_t>());
    }
  out = std::move(m);
  return true;
}

}  // namespace Vo

void MailProxy::NewOrClear() {
  m_DicUnreadMails.clear();
  m_DicReadMails.clear();
  m_UnReadList.clear();
  m_ReadList.clear();
  bUnReadListDirty = bReadListDirty = true;
  bInitServerRead = bInitServerUnRead = false;
  bServerHaveRead = true;
  bServerHaveUnRead = false;
  bDeleteMode = false;
  // A page in flight for the old mailbox no longer blocks the new one's first page.
  if (MailHandler::I) MailHandler::I->bInitServerUnReading = MailHandler::I->bInitServerReading = false;
}

void MailProxy::Init(const GameInitAck& ack) {
  std::vector<Vo::MailUnread> list;
  if (ack.unreadMailList.is_object())
    for (auto it = ack.unreadMailList.begin(); it != ack.unreadMailList.end(); ++it) {
      Vo::MailUnread m;
      // One bad mail is dropped and the others are kept, whereas ReadPage gives up the whole page.
      if (Vo::ReadMail(*it, m)) list.push_back(std::move(m));
      else engine::Log::Warning("MailProxy: an unreadable mail in the login payload");
    }
  AddMailList(std::move(list), true);
}

void MailProxy::AddMail(Vo::MailUnread mail, bool unread) {
  auto& store = unread ? m_DicUnreadMails : m_DicReadMails;
  (unread ? bUnReadListDirty : bReadListDirty) = true;
  // The number is the store's size before the insertion, so it can repeat after a removal: with 0,
  // 1 and 2 stored and one of them deleted, the next mail gets 2 again. Rebuild settles such ties
  // by mail id.
  mail.index = static_cast<std::int32_t>(store.size());
  mail.bHaveRead = !unread;
  store[mail.mailId] = std::move(mail);
}

void MailProxy::DelMail(std::int32_t mailId, bool unread) {
  auto& store = unread ? m_DicUnreadMails : m_DicReadMails;
  if (store.erase(mailId)) (unread ? bUnReadListDirty : bReadListDirty) = true;
}

void MailProxy::AddMailList(std::vector<Vo::MailUnread> list, bool unread) {
  // Oldest first, because the highest number is shown on top: times 50, 10, 30 put into an empty
  // store get the numbers 2, 0, 1 and are listed as 50, 30, 10.
  std::stable_sort(list.begin(), list.end(),
                   [](const Vo::MailUnread& a, const Vo::MailUnread& b) { return a.createTime < b.createTime; });
  for (Vo::MailUnread& m : list) AddMail(std::move(m), unread);
}

// On failure out may hold the mails parsed before the bad one, so use it only after true.
bool MailProxy::ReadPage(const engine::json::Json& answer, std::vector<Vo::MailUnread>& out) {
  out.clear();
  if (!answer.is_object()) return false;
  if (answer.empty()) return true;
  const engine::json::Json& mails = answer.begin().value();
  if (!mails.is_object()) return false;
  for (auto it = mails.begin(); it != mails.end(); ++it) {
    Vo::MailUnread m;
    if (!Vo::ReadMail(*it, m)) return false;
    out.push_back(std::move(m));
  }
  return true;
}

namespace {
void Rebuild(const std::map<std::int32_t, Vo::MailUnread>& store, std::vector<Vo::MailUnread>& list) {
  list.clear();
  for (const auto& [id, m] : store) list.push_back(m);
  // Latest arrival first; a shared index (mails left the store) keeps the later mail id first.
  std::stable_sort(list.begin(), list.end(), [](const Vo::MailUnread& a, const Vo::MailUnread& b) {
    return a.index != b.index ? a.index > b.index : a.mailId > b.mailId;
  });
}
}  // namespace

const std::vector<Vo::MailUnread>& MailProxy::unReadList() {
  if (bUnReadListDirty) {
    Rebuild(m_DicUnreadMails, m_UnReadList);
    bUnReadListDirty = false;
  }
  return m_UnReadList;
}

const std::vector<Vo::MailUnread>& MailProxy::ReadList() {
  if (bReadListDirty) {
    Rebuild(m_DicReadMails, m_ReadList);
    // Only the view is cut; the store keeps the remaining mails, and the check and delete methods
    // work on the store.
    if (m_ReadList.size() > kReadShown) m_ReadList.resize(kReadShown);
    bReadListDirty = false;
  }
  return m_ReadList;
}

// The pointer leads into the store and is good until that mail is removed or the store is cleared.
const Vo::MailUnread* MailProxy::Find(std::int32_t mailId, bool unread) const {
  const auto& store = unread ? m_DicUnreadMails : m_DicReadMails;
  auto it = store.find(mailId);
  return it == store.end() ? nullptr : &it->second;
}

void MailProxy::SetCheckState(bool check) {
  for (auto& [id, m] : m_DicReadMails) m.bChecked = check;
  bReadListDirty = true;
}

void MailProxy::ToggleChecked(std::int32_t mailId) {
  if (auto it = m_DicReadMails.find(mailId); it != m_DicReadMails.end()) {
    it->second.bChecked = !it->second.bChecked;
    bReadListDirty = true;
  }
}

bool MailProxy::bHaveChecked() const {
  return std::any_of(m_DicReadMails.begin(), m_DicReadMails.end(), [](const auto& e) { return e.second.bChecked; });
}
bool MailProxy::bHaveNotChecked() const {
  return std::any_of(m_DicReadMails.begin(), m_DicReadMails.end(), [](const auto& e) { return !e.second.bChecked; });
}

std::vector<std::int32_t> MailProxy::DeleteSelectReadMail() {
  std::vector<std::int32_t> ids;
  for (auto it = m_DicReadMails.begin(); it != m_DicReadMails.end();) {
    if (it->second.bChecked) {
      ids.push_back(it->first);
      // erase returns the next entry, so this branch must not advance the iterator again.
      it = m_DicReadMails.erase(it);
    } else {
      ++it;
    }
  }
  if (!ids.empty()) bReadListDirty = true;
  return ids;
}
