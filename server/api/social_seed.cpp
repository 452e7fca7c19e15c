// The seed file's "social" rows: friend codes, follows and mails. Players are named as the seed
// names them, or given by user id (the player who logs in first is 1).
//
//   "social": [{"kind": "friendCode", "player": "Bea", "code": "BEA2345"},
//              {"kind": "follow", "from": "Bea", "to": "Cal"},
//              {"kind": "mail", "to": 1, "title": "...", "content": "...", "annex": {"0721111000001": 50}}]
//
// A mail without "from" is the game's own (sender 0). A mail with "read": true is already read,
// its attachments taken: it lights no mail dot.
#include <string>

#include "server/api/mail.h"
#include "server/api/seed.h"
#include "server/store/mail.h"
#include "server/store/profile.h"
#include "server/store/social.h"

namespace server {
namespace {

using wire::Json;

std::optional<std::int64_t> Who(SeedContext& seed, const Json& row, const char* member) {
  auto it = row.find(member);
  if (it == row.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<std::int64_t>();
  if (it->is_string()) return seed.PlayerId(it->get<std::string>());
  return std::nullopt;
}

}  // namespace

std::optional<SeedRefusal> SeedSocial(SeedContext& seed, const Json& rows) {
  if (!rows.is_array()) return SeedRefusal{"social", "is not a list of rows"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Json& row = rows[i];
    const std::string where = "social[" + std::to_string(i) + "]";
    if (!row.is_object()) return SeedRefusal{where, "is not an object"};
    const std::string kind = row.value("kind", std::string());
    if (kind == "friendCode") {
      auto id = Who(seed, row, "player");
      if (!id) return SeedRefusal{where, "names no player"};
      if (!row.contains("code") || !row["code"].is_string() || row["code"].get<std::string>().empty())
        return SeedRefusal{where, "has no code"};
      if (!store::SaveFriendCode(seed.tx(), *id, row["code"].get<std::string>()))
        return SeedRefusal{where, "the code is taken"};
    } else if (kind == "follow") {
      auto from = Who(seed, row, "from");
      auto to = Who(seed, row, "to");
      if (!from || !to || *from == *to) return SeedRefusal{where, "names no two players"};
      store::SaveFollow(seed.tx(), *from, *to, seed.now());
    } else if (kind == "mail") {
      auto to = Who(seed, row, "to");
      if (!to) return SeedRefusal{where, "names no addressee"};
      store::Mail m;
      m.ownerId = *to;
      if (row.contains("from")) {
        auto from = Who(seed, row, "from");
        if (!from) return SeedRefusal{where, "names no sender"};
        m.senderId = *from;
      }
      for (const char* text : {"title", "content", "name"})
        if (row.contains(text) && !row[text].is_string()) return SeedRefusal{where, std::string(text) + " is not a text"};
      m.title = row.value("title", std::string());
      m.content = row.value("content", std::string());
      m.name = row.value("name", std::string());
      const Json annex = row.value("annex", Json::object());
      if (!annex.is_object()) return SeedRefusal{where, "annex is not a map of entity ids to amounts"};
      for (auto it = annex.begin(); it != annex.end(); ++it)
        if (!it->is_number_integer() || it->get<std::int64_t>() <= 0)
          return SeedRefusal{where, "annex." + it.key() + " is not a positive amount"};
      m.annex = annex.dump();
      if (row.contains("read") && !row["read"].is_boolean()) return SeedRefusal{where, "read is not true or false"};
      m.read = m.annexTaken = row.value("read", false);
      m.createTime = seed.now();
      store::InsertMail(seed.tx(), m);
      if (!m.read) store::RaiseFlag(seed.tx(), *to, kMailFlag);
    } else {
      return SeedRefusal{where, "kind is none of friendCode, follow, mail"};
    }
  }
  return std::nullopt;
}

}  // namespace server
