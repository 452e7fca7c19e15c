// Materials as state: a material names its shader and holds named properties (colours, floats,
// vectors and textures with tiling and offset). Nothing here draws; a display draws what it can
// of them, and `screen` prints them (Material::Describe).
//
// A shader is the list of properties it declares. Its source text has one property a line,
// "NAME TYPE" with TYPE one of texture, color, range, vector ('#' starts a comment). The engine
// has a few shaders built in, found by name (BuiltInShader): "Diffuse" (_Color color, _MainTex
// texture), "HSV" (_MainTex texture, _HueShift/_Sat/_Val/_Alpha range) and "Skeleton" (the
// skeleton runtime's own: _MainTex texture, _Color color, drawn premultiplied). Shaders loaded
// from bundles are registered by name (RegisterShader); FindShader looks there first.
//
// The serialised material, as stored in bundles, is JSON:
//   {"MaterialName": "m", "ShaderName": "Diffuse", "ShaderPath": "shaders/diffuse.shader{1}",
//    "Props": [{"Type": 1, "PropName": "_Color", "PropValue": "RGBA(1, 0.5, 0, 1)"}, ...]}
// Type: 0 texture ("path" or "path|tilingX|tilingY|offsetX|offsetY"), 1 colour ("RGBA(r,g,b,a)"),
// 2 range (one number), 3 vector ("(x,y,z,w)"), 4 render texture (skipped).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine::assets {

enum class ShaderPropertyType { Texture = 0, Color = 1, Range = 2, Vector = 3, RenderTexture = 4 };

struct Shader {
  std::string name;
  std::map<std::string, ShaderPropertyType> properties;

  // Reads the source text; error names the first bad line.
  static std::optional<Shader> Parse(const std::string& name, const std::string& source, std::string& error);
};

// "Diffuse", "HSV" and "Skeleton"; none for another name.
const Shader* BuiltInShader(const std::string& name);
// The shader by that name: the last one registered, else the built-in one; none for another.
void RegisterShader(const Shader& shader);
std::optional<Shader> FindShader(const std::string& name);
// The property colour tints and fades drive.
inline constexpr const char* kMainColor = "_Color";
inline constexpr const char* kMainTexture = "_MainTex";
// The runtime's standard skeleton shader's name.
inline constexpr const char* kSkeletonShader = "Skeleton";

struct MaterialTexture {
  std::string path;
  Vec2 tiling{1, 1};
  Vec2 offset{0, 0};
  bool operator==(const MaterialTexture&) const = default;
};

using Vec4 = std::array<float, 4>;

class Material {
 public:
  Material(std::string name, Shader shader) : name_(std::move(name)), shader_(std::move(shader)) {}

  const std::string& name() const { return name_; }
  const Shader& shader() const { return shader_; }
  void SetShader(Shader shader) { shader_ = std::move(shader); }
  // Whether the shader declares the property.
  bool HasProperty(const std::string& prop) const { return shader_.properties.count(prop) != 0; }

  // Setters store the value whether or not the shader declares it (a display ignores those).
  void SetColor(const std::string& prop, Color c) { colors_[prop] = c; }
  void SetFloat(const std::string& prop, float v) { floats_[prop] = v; }
  void SetVector(const std::string& prop, Vec4 v) { vectors_[prop] = v; }
  void SetTexture(const std::string& prop, MaterialTexture t) { textures_[prop] = std::move(t); }
  // Every property of the other material, over this one's (its name and shader stay).
  void CopyPropertiesFrom(const Material& other) {
    for (auto& [k, v] : other.colors_) colors_[k] = v;
    for (auto& [k, v] : other.floats_) floats_[k] = v;
    for (auto& [k, v] : other.vectors_) vectors_[k] = v;
    for (auto& [k, v] : other.textures_) textures_[k] = v;
  }
  std::optional<Color> GetColor(const std::string& prop) const;
  std::optional<float> GetFloat(const std::string& prop) const;
  std::optional<Vec4> GetVector(const std::string& prop) const;
  std::optional<MaterialTexture> GetTexture(const std::string& prop) const;

  // "material NAME shader=SHADER" then each set property in name order:
  // _Alpha=0.5 _Color=RGBA(1,1,1,1) _MainTex=path tiling=(1,1) offset=(0,0) _V=(1,2,3,4).
  std::string Describe() const;

 private:
  std::string name_;
  Shader shader_;
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
  std::map<std::string, Vec4> vectors_;
  std::map<std::string, MaterialTexture> textures_;
};
using MaterialPtr = std::shared_ptr<Material>;

// The material a drawn thing carries (none: its atlas's or its collection's). A material set here
// may be shared with others; Instance gives the holder a copy of its own on first use (none
// without a material), so animating it changes this holder alone.
class MaterialSlot {
 public:
  const MaterialPtr& get() const { return material_; }
  void Set(MaterialPtr m) {
    material_ = std::move(m);
    own_ = false;
  }
  Material* Instance() {
    if (material_ && !own_) {
      material_ = std::make_shared<Material>(*material_);
      own_ = true;
    }
    return material_.get();
  }

 private:
  MaterialPtr material_;
  bool own_ = false;
};

struct SerializedMaterialProperty {
  ShaderPropertyType type = ShaderPropertyType::Texture;
  std::string name;
  std::string value;
};

struct SerializedMaterial {
  std::string materialName, shaderName, shaderPath;
  std::vector<SerializedMaterialProperty> props;

  // Reads the JSON form; error says what is wrong.
  static std::optional<SerializedMaterial> Parse(const std::string& text, std::string& error);
};

// Property values in their stored forms; none for a malformed value.
std::optional<Color> ParseMaterialColor(const std::string& value);
std::optional<float> ParseMaterialRange(const std::string& value);
std::optional<Vec4> ParseMaterialVector(const std::string& value);
std::optional<MaterialTexture> ParseMaterialTexture(const std::string& value);

// Sets a colour, range or vector property when the material's shader declares it and the value
// reads; true when set. Texture and render-texture properties are the loader's (false here).
bool ApplyMaterialProperty(Material& material, const SerializedMaterialProperty& prop);

}  // namespace engine::assets
