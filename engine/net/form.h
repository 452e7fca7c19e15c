// An HTML form for a POST: ordered fields whose names may repeat.
#pragma once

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

}  // namespace engine::net
