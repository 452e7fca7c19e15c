/*
 * Checks how material data stored as text becomes typed values. Single strings are parsed into
 * colours, vectors, ranges and textures; shader source becomes a table of property names and
 * types; JSON becomes a serialised material whose properties are then applied one by one to a
 * material built on a built-in shader. Parsers hand back an empty result on bad input, and the
 * shader and JSON ones also fill an error string.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/assets/material.h"

namespace engine::assets {
namespace {

TEST(MaterialValueTest, StoredFormsReadOrAreRefused) {
  EXPECT_EQ(ParseMaterialColor("RGBA(1, 0.5, 0, 1)"), (Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(ParseMaterialColor("0,0,0,0.25"), (Color{0, 0, 0, 0.25f}));
  EXPECT_EQ(ParseMaterialVector("(1, 2, 3, 4)"), (Vec4{1, 2, 3, 4}));
  EXPECT_EQ(ParseMaterialRange(" 0.75 "), 0.75f);
  EXPECT_EQ(ParseMaterialTexture("tex/a.png"), (MaterialTexture{"tex/a.png", {1, 1}, {0, 0}}));
  // The fields are path, tiling x and y, then offset x and y. A path alone gets tiling 1,1 and
  // offset 0,0; four fields are refused.
  EXPECT_EQ(ParseMaterialTexture("tex/a.png|2|3|0.5|0.25"), (MaterialTexture{"tex/a.png", {2, 3}, {0.5f, 0.25f}}));
  for (const char* bad : {"RGBA(1,0,0)", "RGBA(1,0,0,1,1)", "RGBA(a,0,0,1)", "", "RGBA(1,,0,1)"})
    EXPECT_FALSE(ParseMaterialColor(bad).has_value()) << bad;
  // The whole text must be a finite float: 1e99 is beyond float's range of about 3.4e38, and 1.5x
  // leaves a tail.
  for (const char* bad : {"", "1.5x", "nan", "1e99"}) EXPECT_FALSE(ParseMaterialRange(bad).has_value()) << bad;
  for (const char* bad : {"(1,2,3)", "(1,2,3,x)"}) EXPECT_FALSE(ParseMaterialVector(bad).has_value()) << bad;
  for (const char* bad : {"", "a.png|1|1|0", "|1|1|0|0", "a.png|1|1|0|z"})
    EXPECT_FALSE(ParseMaterialTexture(bad).has_value()) << bad;
}

TEST(MaterialTest, ShaderSourceDeclaresTheProperties) {
  std::string error;
  auto s = Shader::Parse("glow", "# a glow\n_Tint color\n\n_Power range  # how strong\n_MainTex texture\n", error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->properties.size(), 3u);
  EXPECT_EQ(s->properties.at("_Power"), ShaderPropertyType::Range);
  for (const char* bad : {"_Tint colour\n", "_Tint\n", "_Tint color extra\n"}) {
    // Cleared on each pass, or the text of an earlier failure could satisfy the check below.
    error.clear();
    EXPECT_FALSE(Shader::Parse("bad", bad, error)) << bad;
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  }
  EXPECT_NE(BuiltInShader("Diffuse"), nullptr);
  EXPECT_EQ(BuiltInShader("Nope"), nullptr);
}

TEST(MaterialTest, SerialisedMaterialAppliesOnlyDeclaredProperties) {
  std::string error;
  auto sm = SerializedMaterial::Parse(R"j({"MaterialName": "m", "ShaderName": "Diffuse", "ShaderPath": "",
      "Props": [{"Type": 1, "PropName": "_Color", "PropValue": "RGBA(1,0,0,1)"},
                {"Type": 2, "PropName": "_Missing", "PropValue": "3"},
                {"Type": 1, "PropName": "_Color", "PropValue": "not a colour"},
                {"Type": 0, "PropName": "_MainTex", "PropValue": "t.png|2|2|0|0"}]})j",
                                      error);
  ASSERT_TRUE(sm) << error;
  // Parsing keeps the malformed colour too; values are judged when they are applied.
  ASSERT_EQ(sm->props.size(), 4u);
  Material m(sm->materialName, *BuiltInShader(sm->shaderName));
  EXPECT_TRUE(ApplyMaterialProperty(m, sm->props[0]));
  EXPECT_FALSE(ApplyMaterialProperty(m, sm->props[1]));  // the shader has no such property
  EXPECT_FALSE(ApplyMaterialProperty(m, sm->props[2]));  // malformed: the colour stays
  EXPECT_FALSE(ApplyMaterialProperty(m, sm->props[3]));  // textures are loaded, not applied here
  EXPECT_EQ(m.GetColor("_Color"), (Color{1, 0, 0, 1}));
  EXPECT_FALSE(m.GetFloat("_Missing"));
  m.SetTexture("_MainTex", *ParseMaterialTexture(sm->props[3].value));
  m.SetFloat("_Alpha", 0.5f);
  // Properties come out in name order, not in the order they were set: _Alpha was set last.
  EXPECT_EQ(m.Describe(),
            "material m shader=Diffuse _Alpha=0.5 _Color=RGBA(1,0,0,1) _MainTex=t.png tiling=(2,2) offset=(0,0)");

  for (const char* bad : {"[]", "{\"Props\": {}}", "{\"Props\": [{\"Type\": 7, \"PropName\": \"a\"}]}",
                          "{\"Props\": [{\"Type\": 1}]}", "{\"MaterialName\": 3}", "{"}) {
    error.clear();
    EXPECT_FALSE(SerializedMaterial::Parse(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace
}  // namespace engine::assets
