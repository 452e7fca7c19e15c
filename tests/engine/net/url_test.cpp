/*
 * Checks the text side of addresses and forms: splitting a URL into parts, percent-escaping in two
 * strengths, and encoding form fields. Most tests walk a table of inputs and expected outputs,
 * with SCOPED_TRACE or a streamed message naming the failing row. Escaping is also checked by
 * undoing it, and the two form writers are checked against each other. None of it needs a server
 * or a running world.
 */
#include "engine/net/url.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/net/form.h"

namespace engine::net {
namespace {

struct ParseCase {
  const char* text;
  const char* scheme;
  const char* host;
  int port;
  const char* path;
  const char* query;
};

TEST(ParseUrl, SplitsAddressIntoParts) {
  const ParseCase cases[] = {
      {"http://127.0.0.1:8080/game/api.php?dev=master&x=1", "http", "127.0.0.1", 8080, "/game/api.php", "dev=master&x=1"},
      {"https://cdn.example.com", "https", "cdn.example.com", 443, "/", ""},
      {"http://example.com/a/b.txt", "http", "example.com", 80, "/a/b.txt", ""},
      {"HTTPS://example.com:8443/?", "https", "example.com", 8443, "/", ""},
      {"http://[::1]:81/x?a=%20b#frag", "http", "[::1]", 81, "/x", "a=%20b"},
      {"http://user:pw@example.com/p", "http", "example.com", 80, "/p", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto url = ParseUrl(c.text);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->scheme, c.scheme);
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->path, c.path);
    EXPECT_EQ(url->query, c.query);
  }
}

TEST(ParseUrl, RejectsWhatIsNoAbsoluteAddress) {
  // Strings rather than C literals, so that the row with an embedded NUL keeps all 15 bytes
  // instead of ending at the NUL. Port 99999 is beyond the 16-bit limit of 65535.
  const std::string cases[] = {"", "no address", "/relative/path", "http://", "http://host:99999/",
                               std::string("http://a.com/\0x", 15), "http://exa mple.com/"};
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(ParseUrl(text, &error).has_value());
    EXPECT_THAT(error, ::testing::HasSubstr("Invalid URL"));
  }
}

// One input with its form as a whole address (url) and as a single value inside one (data).
struct EscapeCase {
  std::string in;
  std::string url;
  std::string data;
};

TEST(Escape, AddressKeepsReservedDataKeepsOnlyUnreserved) {
  // Escapes are per byte, so the two UTF-8 bytes C3 A9 become "%C3%A9". Both functions escape "%",
  // while "&" and "=" survive only in the address form; a value holding them needs the data form
  // or it would split into further fields.
  const EscapeCase cases[] = {
      {"AZaz09-_.~", "AZaz09-_.~", "AZaz09-_.~"},
      {":/?#[]@!$&'()*+,;=", ":/?#[]@!$&'()*+,;=", "%3A%2F%3F%23%5B%5D%40%21%24%26%27%28%29%2A%2B%2C%3B%3D"},
      {"a b\"{}|\\^`<>", "a%20b%22%7B%7D%7C%5C%5E%60%3C%3E", "a%20b%22%7B%7D%7C%5C%5E%60%3C%3E"},
      {"100%", "100%25", "100%25"},
      {"\xC3\xA9\x01\x7F", "%C3%A9%01%7F", "%C3%A9%01%7F"},
      {std::string("\0", 1), "%00", "%00"},
      {"http://h/api?*=[[\"game.bubble\",[42]]]&halt=7",
       "http://h/api?*=[[%22game.bubble%22,[42]]]&halt=7",
       "http%3A%2F%2Fh%2Fapi%3F%2A%3D%5B%5B%22game.bubble%22%2C%5B42%5D%5D%5D%26halt%3D7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(EscapeUrl(c.in), c.url);
    EXPECT_EQ(EscapeDataString(c.in), c.data);
    EXPECT_EQ(UnescapeDataString(c.data), c.in);
  }
}

TEST(Escape, UnescapeLeavesWhatIsNoEscape) {
  // A "%" without two hex digits after it is kept, and "+" does not turn into a space. Decoding is
  // a single pass: in "%%41" the first "%" stays and "%41" becomes "A", while "%2541" yields "%41"
  // and is not decoded again.
  const std::pair<const char*, const char*> cases[] = {
      {"a+b", "a+b"}, {"%zz", "%zz"}, {"%4", "%4"}, {"%", "%"}, {"x%2", "x%2"},
      {"%41%4a%4A", "AJJ"}, {"%%41", "%A"}, {"%2541", "%41"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(UnescapeDataString(in), out) << in;
}

TEST(Escape, EveryByteRoundTrips) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(UnescapeDataString(EscapeDataString(all)), all);
  // Holds for the address form too, since the "%" in the input is itself escaped.
  EXPECT_EQ(UnescapeDataString(EscapeUrl(all)), all);
}

TEST(Form, EncodesFieldsInOrderWithRepeatedNames) {
  // Form encoding differs from EscapeDataString: a space becomes "+", "*" stays and "~" is
  // escaped, so "x y+z/=~" gives "x+y%2Bz%2F%3D%7E".
  Form form{{"dev", ""}, {"halt", "7"}};
  form.AddField("*", "[[\"a.b\",[1]]]");
  form.AddField("*", "x y+z/=~");
  form.AddField("name", "\xC3\xA9&=");
  EXPECT_EQ(form.Encode(),
            "dev=&halt=7&*=%5B%5B%22a.b%22%2C%5B1%5D%5D%5D&*=x+y%2Bz%2F%3D%7E&name=%C3%A9%26%3D");
  EXPECT_EQ(Form{}.Encode(), "");
  // An empty field still writes its "=", so two of them differ from an empty form.
  EXPECT_EQ((Form{{"", ""}, {"", ""}}).Encode(), "=&=");
}

TEST(Form, ABodyWrittenFieldByFieldIsTheEncodedForm) {
  std::string every;
  for (int i = 0; i < 256; ++i) every += static_cast<char>(i);
  // Covers no fields at all, empty names, every byte value on both sides, and a value of 5000
  // bytes.
  const std::vector<std::vector<Form::Field>> cases = {
      {},
      {{"", ""}},
      {{"", ""}, {"", ""}},
      {{"dev", ""}, {"halt", "7"}, {"*", "[[\"a.b\",[1]]]"}, {"*", "x y+z/=~"}},
      {{every, every}, {"n", std::string(5000, ' ')}},
  };
  for (const auto& fields : cases) {
    Form form;
    // The constructor receives the exact number of fields added below.
    FormBody body(fields.size());
    for (const auto& [name, value] : fields) {
      form.AddField(name, value);
      body.AddField(name, value);
    }
    EXPECT_EQ(body.text(), form.Encode()) << fields.size();
    EXPECT_EQ(body.Take(), form.Encode());
  }
}

}  // namespace
}  // namespace engine::net
