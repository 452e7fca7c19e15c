#include "engine/net/form.h"

namespace engine::net {

using form_detail::Encoded;

std::string Form::Encode() const {
  FormBody body;
  for (const auto& [name, value] : fields_) body.AddField(name, value);
  return body.Take();
}

void FormBody::AddField(std::string_view name, std::string_view value) {
  // One resize to the worst case for the whole field, one cut to what was written.
  const bool first = text_.empty();
  const std::size_t at = text_.size();
  text_.resize(at + 2 + (name.size() + value.size()) * 3);
  char* out = text_.data() + at;
  if (!first) *out++ = '&';
  out = Encoded(out, name);
  *out++ = '=';
  out = Encoded(out, value);
  text_.resize(static_cast<std::size_t>(out - text_.data()));
}

FormBody::Value FormBody::BeginValue(std::string_view name) {
  const bool first = text_.empty();
  const std::size_t at = text_.size();
  text_.resize(at + 2 + name.size() * 3);
  char* out = text_.data() + at;
  if (!first) *out++ = '&';
  out = Encoded(out, name);
  *out++ = '=';
  text_.resize(static_cast<std::size_t>(out - text_.data()));
  return Value(text_);
}

// The room is made in small steps: each step fills its new characters once (the text's reserve,
// or its own growth, keeps them from moving the text each time).
constexpr std::size_t kValueStep = 64;

FormBody::Value::Value(std::string& text) : text_(text) {
  const std::size_t at = text_.size();
  text_.resize(at + kValueStep);
  at_ = text_.data() + at;
}

void FormBody::Value::Grow(std::size_t n) {
  const std::size_t at = Mark();
  text_.resize(at + n + kValueStep);
  at_ = text_.data() + at;
}

}  // namespace engine::net
