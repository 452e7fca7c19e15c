// Builds NRBF byte fixtures field by field, little-endian, so a test reads as the record layout.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace nrbf_test {

class Bytes {
 public:
  Bytes& u8(std::initializer_list<int> bytes) {
    for (int b : bytes) s_.push_back(static_cast<char>(b));
    return *this;
  }
  Bytes& i16(std::int16_t v) { return Raw(v); }
  Bytes& i32(std::int32_t v) { return Raw(v); }
  Bytes& i64(std::int64_t v) { return Raw(v); }
  Bytes& f32(float v) { return Raw(v); }
  Bytes& f64(double v) { return Raw(v); }
  // LengthPrefixedString: 7-bit length, then UTF-8.
  Bytes& str(std::string_view text) {
    std::uint32_t n = static_cast<std::uint32_t>(text.size());
    do {
      std::uint8_t b = n & 0x7F;
      n >>= 7;
      s_.push_back(static_cast<char>(n ? b | 0x80 : b));
    } while (n);
    s_.append(text);
    return *this;
  }
  Bytes& raw(std::string_view bytes) {
    s_.append(bytes);
    return *this;
  }
  // The standard header: root id, header id -1, version 1.0.
  Bytes& header(std::int32_t rootId = 1) { return u8({0x00}).i32(rootId).i32(-1).i32(1).i32(0); }
  Bytes& library(std::int32_t id, std::string_view name) { return u8({0x0C}).i32(id).str(name); }
  Bytes& end() { return u8({0x0B}); }

  const std::string& str() const { return s_; }
  std::size_t size() const { return s_.size(); }
  operator std::string_view() const { return s_; }  // NOLINT: fixtures pass straight to Read

 private:
  template <class T>
  Bytes& Raw(T v) {
    char buf[sizeof(T)];
    std::memcpy(buf, &v, sizeof(T));
    s_.append(buf, sizeof(T));
    return *this;
  }
  std::string s_;
};

}  // namespace nrbf_test
