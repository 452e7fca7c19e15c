// An HTML form for a POST: ordered fields whose names may repeat.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::net {

class Form {
 public:
  using Field = std::pair<std::string, std::string>;

  Form() = default;
  Form(std::initializer_list<Field> fields) : fields_(fields) {}

  // Appends a field; an existing field of the same name stays (the game sends "*" once per request).
  void AddField(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }
  const std::vector<Field>& fields() const { return fields_; }
  bool empty() const { return fields_.empty(); }

  // application/x-www-form-urlencoded, fields in order: "name=value&name=value". Bytes other than
  // A-Z a-z 0-9 * - . _ become %XX, a blank becomes "+".
  std::string Encode() const;

 private:
  std::vector<Field> fields_;
};

namespace form_detail {

// What a byte is written as: up to three characters (kept, "+" for a blank, or %XX) and their count.
struct Code {
  char text[3];
  unsigned char size;
};

constexpr std::array<Code, 256> MakeCodes() {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::array<Code, 256> codes{};
  for (int c = 0; c < 256; ++c) {
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
                      c == '-' || c == '.' || c == '_';
    Code& code = codes[static_cast<std::size_t>(c)];
    if (kept)
      code = {{static_cast<char>(c), 0, 0}, 1};
    else if (c == ' ')
      code = {{'+', 0, 0}, 1};
    else
      code = {{'%', kHex[c >> 4], kHex[c & 15]}, 3};
  }
  return codes;
}

inline constexpr std::array<Code, 256> kCodes = MakeCodes();

// Writes the encoded text at `out` and returns the end. Each byte writes all three characters
// of its code and moves on by its size, so `out` needs room for three characters a byte.
inline char* Encoded(char* out, std::string_view text) {
  for (char ch : text) {
    const Code& code = kCodes[static_cast<unsigned char>(ch)];
    std::memcpy(out, code.text, 3);
    out += code.size;
  }
  return out;
}

}  // namespace form_detail

// The same encoded text written field by field straight into one text, for a body that is built
// once and posted: no field list is kept and no field is copied.
class FormBody {
 public:
  FormBody() = default;
  // Room for about `bytes` of encoded text.
  explicit FormBody(std::size_t bytes) { text_.reserve(bytes); }

  void AddField(std::string_view name, std::string_view value);
  const std::string& text() const { return text_; }
  std::string Take() { return std::move(text_); }

  // A field whose value is written in parts, each encoded as AddField encodes a value, through a
  // cursor instead of a text per part. Nothing else touches the body until End.
  //
  //   FormBody::Value value = body.BeginValue("*");
  //   value.Put('[');
  //   value.Put(text);
  //   value.End();
  class Value {
   public:
    void Put(char c) {
      Room(3);
      at_ = form_detail::Encoded(at_, std::string_view(&c, 1));
    }
    void Put(std::string_view part) {
      Room(3 * part.size());
      at_ = form_detail::Encoded(at_, part);
    }
    // Text encoded already (by form_detail::Encoded), written as it is.
    void PutEncoded(std::string_view encoded) {
      Room(encoded.size());
      std::memcpy(at_, encoded.data(), encoded.size());
      at_ += encoded.size();
    }
    // Where the value stands, and a return there (what was written after it is dropped).
    std::size_t Mark() const { return static_cast<std::size_t>(at_ - text_.data()); }
    void Rewind(std::size_t mark) { at_ = text_.data() + mark; }
    // The body is the field's text up to here.
    void End() { text_.resize(Mark()); }

   private:
    friend class FormBody;
    explicit Value(std::string& text);
    // Room for `n` more characters.
    void Room(std::size_t n) {
      if (static_cast<std::size_t>(text_.data() + text_.size() - at_) < n) Grow(n);
    }
    void Grow(std::size_t n);

    std::string& text_;
    char* at_;
  };
  Value BeginValue(std::string_view name);

 private:
  std::string text_;
};

}  // namespace engine::net
