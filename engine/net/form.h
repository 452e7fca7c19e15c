// An HTML form for a POST: ordered fields whose names may repeat.
#pragma once

#include <cstddef>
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

 private:
  std::string text_;
};

}  // namespace engine::net
