/*
 * Reads shaders and materials from their stored text and keeps the registry of shaders.
 * Shader::Parse and SerializedMaterial::Parse check the structure only; property values stay text
 * until ApplyMaterialProperty passes them to the ParseMaterial functions, which return nothing for
 * a malformed value. The numeric parsers all rest on Number and Numbers, so they agree on what
 * counts as a number. Registered shaders live in one map shared by the whole program, which a
 * reset hook empties.
 */
#include "engine/assets/material.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/core/json.h"
#include "engine/core/reset.h"

namespace engine::assets {

namespace {

// Gives an empty string for blank text; b is tested first because both positions are npos then.
std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// One finite number filling the whole (trimmed) text.
std::optional<float> Number(const std::string& text) {
  std::string t = Trim(text);
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  // strtof sets errno on a range error but does not clear it on success, so a stale ERANGE would
  // refuse a good number.
  errno = 0;
  float v = std::strtof(t.c_str(), &end);
  // Stopping short of the end refuses text such as "1.5x"; isfinite refuses "inf" and "nan", which
  // strtof accepts.
  if (end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Splits at sep and needs exactly count numbers. An empty piece fails in Number, so "1,,2,3" and
// "1,2,3,4," are both refused. After a trailing separator start equals the text's length, which
// substr still accepts.
std::optional<std::vector<float>> Numbers(const std::string& text, char sep, std::size_t count) {
  std::vector<float> out;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(sep, start);
    auto n = Number(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (!n) return std::nullopt;
    out.push_back(*n);
    if (at == std::string::npos) break;
    start = at + 1;
  }
  if (out.size() != count) return std::nullopt;
  return out;
}

// %g keeps six significant digits and drops trailing zeros, so 1.0 prints as "1" and 0.5 as "0.5".
std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

}  // namespace

// A property declared twice keeps its later type. Render textures have no word in kTypes, so
// source text cannot declare them.
std::optional<Shader> Shader::Parse(const std::string& name, const std::string& source, std::string& error) {
  static const std::map<std::string, ShaderPropertyType> kTypes = {{"texture", ShaderPropertyType::Texture},
                                                                   {"color", ShaderPropertyType::Color},
                                                                   {"range", ShaderPropertyType::Range},
                                                                   {"vector", ShaderPropertyType::Vector}};
  Shader shader{name, {}};
  std::istringstream in(source);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // The comment goes before the line is split, so "_Color color # tint" has two words and a line
    // with only a comment has none. Such lines are still counted, which keeps the number in an
    // error equal to the line in the source.
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string prop, type, extra;
    if (!(words >> prop)) continue;
    // Refuses a missing type, a third word or an unknown type, so the at() below always finds its
    // key.
    if (!(words >> type) || (words >> extra) || !kTypes.count(type)) {
      error = "shader " + name + " line " + std::to_string(number) + ": expected NAME texture|color|range|vector";
      return std::nullopt;
    }
    shader.properties[prop] = kTypes.at(type);
  }
  return shader;
}

// The table is built once and never changed, so the returned pointer stays good until the
// program's statics are destroyed.
const Shader* BuiltInShader(const std::string& name) {
  using T = ShaderPropertyType;
  static const std::map<std::string, Shader> kShaders = {
      {"Diffuse", {"Diffuse", {{"_Color", T::Color}, {"_MainTex", T::Texture}}}},
      {"HSV",
       {"HSV", {{"_MainTex", T::Texture}, {"_HueShift", T::Range}, {"_Sat", T::Range}, {"_Val", T::Range}, {"_Alpha", T::Range}}}},
      {kSkeletonShader, {kSkeletonShader, {{"_MainTex", T::Texture}, {"_Color", T::Color}}}},
  };
  auto it = kShaders.find(name);
  return it == kShaders.end() ? nullptr : &it->second;
}

namespace {
std::map<std::string, Shader>& RegisteredShaders() {
  static std::map<std::string, Shader> shaders;
  // A static initialiser runs once, so the hook is added on first use and not again on later
  // calls. The hook empties the map but leaves it in place, so references to the map itself remain
  // usable.
  static bool hooked = (AddResetHook([] { shaders.clear(); }), true);
  (void)hooked;
  return shaders;
}
}  // namespace

void RegisterShader(const Shader& shader) { RegisteredShaders()[shader.name] = shader; }

// Returns a copy, so registering the name again or clearing the registry does not affect a shader
// already handed out.
std::optional<Shader> FindShader(const std::string& name) {
  auto& registered = RegisteredShaders();
  if (auto it = registered.find(name); it != registered.end()) return it->second;
  if (const Shader* builtIn = BuiltInShader(name)) return *builtIn;
  return std::nullopt;
}

// Each value type has its own map, so a property set as a colour is found here and not by
// GetFloat, GetVector or GetTexture.
std::optional<Color> Material::GetColor(const std::string& prop) const {
  auto it = colors_.find(prop);
  return it == colors_.end() ? std::nullopt : std::optional<Color>(it->second);
}
std::optional<float> Material::GetFloat(const std::string& prop) const {
  auto it = floats_.find(prop);
  return it == floats_.end() ? std::nullopt : std::optional<float>(it->second);
}
std::optional<Vec4> Material::GetVector(const std::string& prop) const {
  auto it = vectors_.find(prop);
  return it == vectors_.end() ? std::nullopt : std::optional<Vec4>(it->second);
}
std::optional<MaterialTexture> Material::GetTexture(const std::string& prop) const {
  auto it = textures_.find(prop);
  return it == textures_.end() ? std::nullopt : std::optional<MaterialTexture>(it->second);
}

std::string Material::Describe() const {
  // Gathering everything in one sorted map mixes the types in name order. A name set under several
  // types appears once, with the last loop winning: texture over vector over float over colour.
  std::map<std::string, std::string> shown;
  for (auto& [k, c] : colors_) shown[k] = "RGBA(" + Num(c.r) + "," + Num(c.g) + "," + Num(c.b) + "," + Num(c.a) + ")";
  for (auto& [k, v] : floats_) shown[k] = Num(v);
  for (auto& [k, v] : vectors_) shown[k] = "(" + Num(v[0]) + "," + Num(v[1]) + "," + Num(v[2]) + "," + Num(v[3]) + ")";
  for (auto& [k, t] : textures_)
    shown[k] = t.path + " tiling=(" + Num(t.tiling.x) + "," + Num(t.tiling.y) + ") offset=(" + Num(t.offset.x) + "," +
               Num(t.offset.y) + ")";
  std::string s = "material " + name_ + " shader=" + shader_.name;
  for (auto& [k, v] : shown) s += " " + k + "=" + v;
  return s;
}

std::optional<SerializedMaterial> SerializedMaterial::Parse(const std::string& text, std::string& error) {
  auto parsed = json::ParseJson(text);
  if (!parsed) {
    error = "material: " + parsed.error;
    return std::nullopt;
  }
  const json::Json& j = parsed.value;
  if (!j.is_object()) {
    error = "material: expected an object";
    return std::nullopt;
  }
  SerializedMaterial m;
  // A missing or null member counts as success and leaves the text empty; only a value of another
  // type fails.
  auto text_of = [&](const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
  };
  if (!text_of("MaterialName", m.materialName) || !text_of("ShaderName", m.shaderName) ||
      !text_of("ShaderPath", m.shaderPath)) {
    error = "material: names must be texts";
    return std::nullopt;
  }
  if (auto props = j.find("Props"); props != j.end() && !props->is_null()) {
    if (!props->is_array()) {
      error = "material: Props must be a list";
      return std::nullopt;
    }
    for (std::size_t i = 0; i < props->size(); ++i) {
      const json::Json& p = (*props)[i];
      auto type = p.is_object() ? p.find("Type") : p.end();
      auto name = p.is_object() ? p.find("PropName") : p.end();
      auto value = p.is_object() ? p.find("PropValue") : p.end();
      // The order of these tests matters: the object check comes before the iterators are used,
      // and the integer check before get<int>. PropValue alone may be absent.
      if (!p.is_object() || type == p.end() || !type->is_number_integer() || type->get<int>() < 0 ||
          type->get<int>() > 4 || name == p.end() || !name->is_string() || (value != p.end() && !value->is_string())) {
        error = "material: Props[" + std::to_string(i) + "] needs Type 0-4, PropName and a text PropValue";
        return std::nullopt;
      }
      // The cast gets a number from 0 to 4, the enum's own values. An absent PropValue becomes
      // empty text, and the form of the value is not checked here.
      m.props.push_back({static_cast<ShaderPropertyType>(type->get<int>()), name->get<std::string>(),
                         value == p.end() ? std::string() : value->get<std::string>()});
    }
  }
  return m;
}

// "RGBA(1, 0.5, 0, 1)" loses its prefix, then its bracket, and "1, 0.5, 0, 1" is split at the
// commas; Number trims the spaces. Both wrappers are optional, so the bare four numbers read too.
// Components are not clamped.
std::optional<Color> ParseMaterialColor(const std::string& value) {
  std::string t = Trim(value);
  if (t.rfind("RGBA(", 0) == 0) t = t.substr(5);
  if (!t.empty() && t.back() == ')') t.pop_back();
  auto n = Numbers(t, ',', 4);
  if (!n) return std::nullopt;
  return Color{(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
}

std::optional<float> ParseMaterialRange(const std::string& value) { return Number(value); }

std::optional<Vec4> ParseMaterialVector(const std::string& value) {
  std::string t = Trim(value);
  if (!t.empty() && t.front() == '(') t.erase(0, 1);
  if (!t.empty() && t.back() == ')') t.pop_back();
  auto n = Numbers(t, ',', 4);
  if (!n) return std::nullopt;
  return Vec4{(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
}

// "a.png|2|2|0|0.5" gives path a.png, tiling (2, 2) and offset (0, 0.5). After a bar all four
// numbers are required, so "a.png|2|2" gives nothing, as does an empty path. The path is kept
// exactly as written, spaces included.
std::optional<MaterialTexture> ParseMaterialTexture(const std::string& value) {
  std::size_t bar = value.find('|');
  if (bar == std::string::npos) {
    if (value.empty()) return std::nullopt;
    return MaterialTexture{value, {1, 1}, {0, 0}};
  }
  auto n = Numbers(value.substr(bar + 1), '|', 4);
  if (!n || bar == 0) return std::nullopt;
  return MaterialTexture{value.substr(0, bar), {(*n)[0], (*n)[1]}, {(*n)[2], (*n)[3]}};
}

bool ApplyMaterialProperty(Material& material, const SerializedMaterialProperty& prop) {
  if (!material.HasProperty(prop.name)) return false;
  switch (prop.type) {
    case ShaderPropertyType::Color:
      // The comma operator sets the colour and then makes the return value true; the cases below
      // do the same.
      if (auto c = ParseMaterialColor(prop.value)) return material.SetColor(prop.name, *c), true;
      return false;
    case ShaderPropertyType::Range:
      if (auto v = ParseMaterialRange(prop.value)) return material.SetFloat(prop.name, *v), true;
      return false;
    case ShaderPropertyType::Vector:
      if (auto v = ParseMaterialVector(prop.value)) return material.SetVector(prop.name, *v), true;
      return false;
    case ShaderPropertyType::Texture:
    case ShaderPropertyType::RenderTexture:
      return false;
  }
  // Reached only if type holds a number outside the enum.
  return false;
}

}  // namespace engine::assets
