// Wire format: codecs, package decoding (form and query, plain and compressed), answer encoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/wire/answer.h"
#include "server/wire/codec.h"
#include "server/wire/package.h"

namespace server::wire {
namespace {

// Encodes byte by byte. The loop variable is unsigned so that a byte above 127 stays in isalnum's
// valid range and c >> 4 stays within 0 to 15 as an index into kHex. A space becomes "+", so a
// real plus has to become %2B: "c d+é" gives "c+d%2B%C3%A9", the é taking two escapes for its two
// UTF-8 bytes.
std::string Escape(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
      out += char(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Takes a list of pairs, not a map, because the order of fields matters and a name may repeat: a
// package carries several "*" fields. Escape leaves "*" as it is, so that name reaches the body
// unchanged.
std::string Form(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string body;
  for (auto& [name, value] : fields) body += (body.empty() ? "" : "&") + Escape(name) + "=" + Escape(value);
  return body;
}

// Base64 text can hold "+", "/" and "=", so the result still has to go through Form's escaping.
std::string Zip(const std::string& text) { return Base64Encode(ZlibCompress(text)); }

TEST(Codec, Base64RoundTripsEveryLengthAndRejectsNonCanonicalText) {
  std::string bytes;
  // Lengths 0 to 6 meet each remainder modulo 3 at least twice, so endings with no, two and one
  // padding characters are all tried.
  for (int n = 0; n < 7; ++n) {
    auto decoded = Base64Decode(Base64Encode(bytes));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, bytes);
    bytes += char(0xF0 + n);
  }
  EXPECT_EQ(Base64Encode("Man"), "TWFu");
  EXPECT_EQ(Base64Encode("Ma"), "TWE=");
  // In order: padding left out, padding inside a group, a space, too much padding, a line break,
  // and padding at the start.
  for (const char* bad : {"TWE", "TW=u", "T WFu", "TWFu====", "TWF\n", "=AAA"}) EXPECT_FALSE(Base64Decode(bad)) << bad;
}

TEST(Codec, InflateRejectsDamageTrailingBytesAndOversizeOutput) {
  std::string text(10000, 'a');
  std::string stream = ZlibCompress(text);
  // The limit is inclusive: 10000 bytes pass with a limit of 10000, while 9999 below refuses them
  // and sets the flag.
  EXPECT_EQ(ZlibInflate(stream, text.size()), text);
  bool tooLarge = false;
  EXPECT_FALSE(ZlibInflate(stream, text.size() - 1, &tooLarge));  // would inflate past the limit
  EXPECT_TRUE(tooLarge);
  // A zlib stream ends in a four-byte checksum, so losing three bytes leaves the compressed data
  // whole and only the checksum incomplete.
  EXPECT_FALSE(ZlibInflate(stream.substr(0, stream.size() - 3), 1 << 20));  // truncated
  EXPECT_FALSE(ZlibInflate(stream + "x", 1 << 20));            // trailing bytes
  EXPECT_FALSE(ZlibInflate("[[\"a\",[]]]", 1 << 20));          // not compressed at all
}

TEST(Codec, FieldsKeepOrderAndRepeatsAndDecodePlusByKind) {
  // Five pieces but four fields: the empty one between "&&" is dropped, and "flag" counts without
  // an "=". %26 is decoded after the split, so its "&" stays inside the value.
  auto fields = ParseFields("*=1&a=x+y%26&*=2&&flag", true);
  ASSERT_TRUE(fields);
  ASSERT_EQ(fields->size(), 4u);
  EXPECT_EQ((*fields)[0].value, "1");
  EXPECT_EQ((*fields)[1].value, "x y&");
  EXPECT_EQ((*fields)[2].value, "2");
  EXPECT_EQ((*fields)[3].name, "flag");
  // With false a plus stays a plus; read as a space, it would break the number 1e+5.
  EXPECT_EQ((*ParseFields("n=1e+5", false))[0].value, "1e+5");
  EXPECT_FALSE(ParseFields("a=%2", true));
  EXPECT_FALSE(ParseFields("a=%zz", true));
}

TEST(DecodeForm, ReadsPackageFieldsAndRequestsInOrderPlainAndCompressed) {
  for (bool zip : {false, true}) {
    // Only the "*" fields are compressed; the token, halt and index stay plain text in both
    // rounds.
    auto field = [&](const std::string& text) { return zip ? Zip(text) : text; };
    std::string body = Form({{"dev", "master"},
                             {"token", "tok"},
                             {"halt", "417"},
                             {"sign", ""},
                             {"vnId", ""},
                             {"pkgIndex", "7"},
                             {"*", field(R"([["game.bubble",[42]]])")},
                             {"*", field(R"([["user.updateTownName",["a&b=c d+é"]]])")},
                             {"*", field(R"([["game.sync",[1,2,3,4,5]]])")}});
    DecodeResult r = DecodeForm(body, zip);
    ASSERT_TRUE(r.package) << r.error;
    const Package& p = *r.package;
    EXPECT_EQ(p.dev, "master");
    EXPECT_EQ(p.token, "tok");
    EXPECT_EQ(p.halt, 417);
    EXPECT_EQ(p.pkgIndex, 7);
    // Each "*" field holds a list of one request, and the three lists are joined in field order.
    // The assertion also guards the indexing below.
    ASSERT_EQ(p.requests.size(), 3u);
    EXPECT_EQ(p.requests[0].api, "game.bubble");
    EXPECT_EQ(p.requests[0].params, Json::parse("[42]"));
    EXPECT_EQ(p.requests[1].params[0], "a&b=c d+é");
    EXPECT_EQ(p.requests[2].api, "game.sync");
    EXPECT_EQ(p.requests[2].params.size(), 5u);
  }
}

// The index may be absent only along with the token; a token without one is among the refused
// cases further down.
TEST(DecodeForm, WithoutTokenHasNoPackageIndex) {
  DecodeResult r = DecodeForm(Form({{"dev", ""}, {"halt", "5"}, {"sign", ""}, {"vnId", ""}, {"*", R"([["game.login",["u"]]])"}}), false);
  ASSERT_TRUE(r.package) << r.error;
  EXPECT_FALSE(r.package->token);
  EXPECT_FALSE(r.package->pkgIndex);
}

TEST(DecodeQuery, ReadsTheRequestListWithPlusKeptAndEscapedUserText) {
  // The JSON stands unescaped in the query except for the user's text, whose "&" would otherwise
  // end the field. Here one "*" field carries both requests, and 1e+2 must keep its plus to read
  // as 100.
  std::string query = "dev=master&*=[[\"game.bubble\",[42]],[\"chat.sendCocChat\",[\"" + Escape("a&b") +
                      "\",1e+2]]]&halt=9&sign=&vnId=&token=t1&pkgIndex=3";
  DecodeResult r = DecodeQuery(query);
  ASSERT_TRUE(r.package) << r.error;
  ASSERT_EQ(r.package->requests.size(), 2u);
  EXPECT_EQ(r.package->requests[1].api, "chat.sendCocChat");
  EXPECT_EQ(r.package->requests[1].params[0], "a&b");
  EXPECT_EQ(r.package->requests[1].params[1], 100.0);
  EXPECT_EQ(r.package->token, "t1");
  EXPECT_EQ(r.package->pkgIndex, 3);
}

TEST(DecodeForm, RefusesMalformedPackagesWithAReason) {
  const std::string ok = R"([["a.b",[]]])";
  struct Case {
    const char* what;
    std::string body;
    bool zip;
    bool tooLarge;
  };
  std::string deep = std::string(100, '[') + std::string(100, ']');
  // The two bad compressed fields fail at different steps: bare JSON is not Base64, while the
  // encoded JSON passes that and fails to inflate. The field that inflates too large is small as
  // sent, since its two million equal letters compress well, so its size shows only while
  // inflating.
  const Case cases[] = {
      {"no request field", Form({{"dev", ""}, {"halt", "1"}}), false, false},
      {"halt not a number", Form({{"halt", "x"}, {"*", ok}}), false, false},
      {"token without index", Form({{"token", "t"}, {"*", ok}}), false, false},
      {"negative index", Form({{"token", "t"}, {"pkgIndex", "-1"}, {"*", ok}}), false, false},
      {"repeated token", Form({{"token", "t"}, {"token", "u"}, {"pkgIndex", "1"}, {"*", ok}}), false, false},
      {"not JSON", Form({{"*", "[[\"a\","}}), false, false},
      {"empty list", Form({{"*", "[]"}}), false, false},
      {"entry not a pair", Form({{"*", R"([["a.b"]])"}}), false, false},
      {"name not a text", Form({{"*", R"([[1,[]]])"}}), false, false},
      {"params not a list", Form({{"*", R"([["a.b",{}]])"}}), false, false},
      {"invalid UTF-8", "*=%5B%5B%22%FF%22%2C%5B%5D%5D%5D", false, false},
      {"nested too deeply", Form({{"*", R"([["a.b",)" + deep + "]]"}}), false, false},
      {"plain field on a compressing server", Form({{"*", ok}}), true, false},
      {"not a zlib stream", Form({{"*", Base64Encode(ok)}}), true, false},
      {"broken escape", "*=%5", false, false},
 {"inflates too large", Form({{"*", Zip(R"([["a.b",[")" + std::string(2 << 20, 'x') + "\"]]]")}}), true, true},
      {"field too large", Form({{"*", R"([["a.b",[")" + std::string(2 << 20, 'x') + "\"]]]"}}), false, true},
  };
  for (const Case& c : cases) {
    DecodeResult r = DecodeForm(c.body, c.zip);
    EXPECT_FALSE(r.package) << c.what;
    EXPECT_FALSE(r.error.empty()) << c.what;
    // Checked for every case, so a merely malformed package must leave the flag false.
    EXPECT_EQ(r.tooLarge, c.tooLarge) << c.what;
  }
}

TEST(Answer, MessagesCarryTheirCodeAsTheClientReadsIt) {
  struct Case {
    Message message;
    const char* json;
  };
  // An object payload is merged after the code, and its own "code" gives way: 99 is dropped for 0.
  // A successful text or list goes out bare, with no code around it.
  const Case cases[] = {
      {Message::Ok(), R"({"code":0})"},
      {Message::Ok(Json::parse(R"({"level":3,"code":99})")), R"({"code":0,"level":3})"},
      {Message::Ok(Json("text")), R"("text")"},
      {Message::Ok(Json::parse("[1,2]")), "[1,2]"},
      {Message::Fail(20014, "old patch"), R"({"code":20014,"msg":"old patch"})"},
      {Message{7, Json::parse(R"({"left":2})")}, R"({"code":7,"left":2})"},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageJson(c.message).dump(), c.json);
}

TEST(Answer, EnvelopeHasGmtCodeMsgPlainOrCompressed) {
  // This time is beyond a signed 32-bit integer, so a narrowed field would show in the text.
  Answer answer{4'102'444'800, 0, Json::array({MessageJson(Message::Ok(Json("é")))})};
  const std::string expected = R"({"gmt":4102444800,"code":0,"msg":["é"]})";
  EXPECT_EQ(EncodeAnswer(answer, false), expected);
  auto bytes = Base64Decode(EncodeAnswer(answer, true));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(ZlibInflate(*bytes, 1 << 20), expected);
}

// The envelope is spliced around the messages' text; it must read as the whole object written
// at once, whether that text is written now or was written before (a stored answer).
TEST(Answer, TheEnvelopeIsTheWholeObjectWrittenAtOnceWithTheMessagesTextsOrWithout) {
  // Covers a negative time, a bare text in place of the message list, and an empty list.
  const Answer answers[] = {
      {4'102'444'800, 0, Json::parse(R"([{"code":0,"town":{"b":[1,2],"a":"é"}},{"code":0}])")},
      {-5, 30106, Json::parse(R"([{"code":30106,"msg":"not enough"}])")},
      {7, 10009, Json("the package lies too far behind")},
      {0, 0, Json::array()},
  };
  for (const Answer& answer : answers) {
    Json whole = Json::object();
    whole["gmt"] = answer.gmt;
    whole["code"] = answer.code;
    whole["msg"] = answer.msg;
    const std::string expected = whole.dump();
    EXPECT_EQ(AnswerText(answer), expected);
    Answer written = answer;
    // With msg emptied, an encoder that ignored msgText would write "msg":[] and differ in every
    // case but the last, whose list is empty anyway.
    written.msgText = answer.msg.dump();
    written.msg = Json::array();  // the text is what is sent
    EXPECT_EQ(AnswerText(written), expected);
  }
}

TEST(Answer, InvalidUtf8FromAHandlerIsReplacedNotThrown) {
  // The byte FF never occurs in valid UTF-8. It comes out as EF BF BD, the encoding of the
  // replacement character U+FFFD, and the "a" before it is kept.
  Answer answer{1, 0, Json::array({Json(std::string("a\xFF"))})};
  EXPECT_EQ(AnswerText(answer), "{\"gmt\":1,\"code\":0,\"msg\":[\"a\xEF\xBF\xBD\"]}");
}

}  // namespace
}  // namespace server::wire
