/*
 * Parses template JSON into a tree of TemplateNode, checking its shape but creating no scene
 * objects. Parse reads the text and hands the document to FromJson, where a Reader walks the tree:
 * Node passes each member to Member, which goes through Children back to Node for every child. The
 * first failure travels straight back up as a Status, and the half-filled template is dropped.
 * Component fields are kept as raw JSON, and nested templates only as paths.
 */
#include "engine/assets/template.h"

#include <cmath>
#include <limits>

#include "engine/core/json.h"

namespace engine::assets {

namespace {

// "views/Shop.prefab" gives "Shop" and "a.b.prefab" gives "a.b". A name whose only dot comes
// first, such as ".shop", stays whole.
std::string Stem(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = file.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

// Walks one document. It keeps a reference to the path, so the string must outlive the reader.
class Reader {
 public:
  explicit Reader(const std::string& path) : path_(path) {}

  Status Node(const Json& j, TemplateNode& out, const std::string& where, int depth) {
    // The root has depth 0, so kMaxDepth itself is still allowed. This test also bounds the
    // recursion.
    if (depth > Template::kMaxDepth) return Fail(where, "objects nest deeper than " + std::to_string(Template::kMaxDepth) + " levels");
    if (!j.is_object()) return Fail(where, "an object must be a JSON object");
    // Read ahead of the other members because Member refuses "components" and "children" on a
    // nested node, and that must not depend on the order of the members.
    if (auto it = j.find("template"); it != j.end()) {
      if (!it->is_string() || it->get<std::string>().empty())
        return Fail(where, "\"template\" must be a template path");
      out.nested = it->get<std::string>();
    }
    for (auto& [key, value] : j.items()) {
      Status s = Member(key, value, out, where, depth);
      if (!s) return s;
    }
    return {};
  }

 private:
  Status Member(const std::string& key, const Json& v, TemplateNode& out, const std::string& where, int depth) {
    bool nested = !out.nested.empty();
    if (key == "template") return {};
    if (key == "name") {
      if (!v.is_string()) return Fail(where, "\"name\" must be text");
      out.name = v.get<std::string>();
    } else if (key == "active") {
      if (!v.is_boolean()) return Fail(where, "\"active\" must be true or false");
      out.active = v.get<bool>();
    } else if (key == "tag") {
      if (!v.is_string()) return Fail(where, "\"tag\" must be text");
      out.tag = v.get<std::string>();
    } else if (key == "layer") {
      // Compared as long long, because 4294967297 narrowed to a 32-bit int could pass as 1.
      if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 31)
        return Fail(where, "\"layer\" must be an integer from 0 to 31");
      out.layer = v.get<int>();
    } else if (key == "position" || key == "scale") {
      Vec3 vec;
      if (!ReadVec3(v, vec)) return Fail(where, "\"" + key + "\" must be [x, y, z] or {\"x\", \"y\", \"z\"}");
      (key == "position" ? out.position : out.scale) = vec;
    } else if (key == "rotation") {
      Quat q;
      if (!ReadRotation(v, q))
        return Fail(where, "\"rotation\" must be Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
      out.rotation = q;
    } else if (key == "components" && !nested) {
      // On a nested node this test fails and the key falls through to the error in the last
      // branch.
      return Components(v, out, where);
    } else if (key == "children" && !nested) {
      return Children(v, out, where, depth);
    } else {
      return Fail(where, nested ? "a nested template node may not have \"" + key + "\""
                                : "unknown member \"" + key + "\"");
    }
    return {};
  }

  Status Components(const Json& v, TemplateNode& out, const std::string& where) {
    if (!v.is_array()) return Fail(where, "\"components\" must be an array");
    for (std::size_t i = 0; i < v.size(); ++i) {
      const Json& c = v[i];
      std::string at = "component " + std::to_string(i);
      if (!c.is_object()) return Fail(where, at + " must be a JSON object");
      auto type = c.find("type");
      if (type == c.end() || !type->is_string() || type->get<std::string>().empty())
        return Fail(where, at + " has no \"type\"");
      ComponentSpec spec;
      spec.type = type->get<std::string>();
      for (auto& [key, value] : c.items()) {
        if (key == "type") continue;
        if (key == "enabled") {
          if (!value.is_boolean()) return Fail(where, spec.type + ": \"enabled\" must be true or false");
          spec.enabled = value.get<bool>();
          continue;
        }
        // The type and value of a field are not checked here, as the reader has no component
        // registry; a misspelt field name passes.
        spec.fields.emplace_back(key, value);
      }
      out.components.push_back(std::move(spec));
    }
    return {};
  }

  Status Children(const Json& v, TemplateNode& out, const std::string& where, int depth) {
    if (!v.is_array()) return Fail(where, "\"children\" must be an array");
    // Sized once before descending, so the references to children that Node fills are not moved by
    // a growing vector.
    out.children.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      const Json& c = v[i];
      // Node needs the child's path for its messages before it has read the child, so the name is
      // looked up early: its own name, else the stem of its template, else this default. It is
      // used only in messages, and out.name is left alone.
      std::string name = "GameObject";
      if (c.is_object()) {
        auto n = c.find("name");
        if (n != c.end() && n->is_string()) name = n->get<std::string>();
        else if (auto t = c.find("template"); t != c.end() && t->is_string()) name = Stem(t->get<std::string>());
      }
      Status s = Node(c, out.children[i], where + "/" + name, depth + 1);
      if (!s) return s;
    }
    return {};
  }

  static bool Number(const Json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // Testing the range as a double matters, since converting a value too large for float, such as
    // 1e39, is undefined behaviour.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
  }

  // An array [x, y] gets z = 0, for scale as well as position. In an object the parts left out
  // keep the defaults of Vec3, and an unknown key fails.
  static bool ReadVec3(const Json& j, Vec3& out) {
    if (j.is_array()) {
      if (j.size() < 2 || j.size() > 3) return false;
      out.z = 0;
      return Number(j[0], out.x) && Number(j[1], out.y) && (j.size() < 3 || Number(j[2], out.z));
    }
    if (j.is_object()) {
      out = {};
      for (auto& [k, v] : j.items()) {
        float* dst = k == "x" ? &out.x : k == "y" ? &out.y : k == "z" ? &out.z : nullptr;
        if (!dst || !Number(v, *dst)) return false;
      }
      return true;
    }
    return false;
  }

  static bool ReadRotation(const Json& j, Quat& out) {
    // Four array elements, or an object with "w", mean a quaternion; all else is read as Euler
    // degrees, so [0, 90] is a turn of 90 about y. Quaternion parts are stored as given, without
    // normalising.
    bool four = (j.is_array() && j.size() == 4) || (j.is_object() && j.contains("w"));
    if (!four) {
      Vec3 e;
      if (!ReadVec3(j, e)) return false;
      out = Quat::Euler(e);
      return true;
    }
    if (j.is_array()) return Number(j[0], out.x) && Number(j[1], out.y) && Number(j[2], out.z) && Number(j[3], out.w);
    for (auto& [k, v] : j.items()) {
      float* dst = k == "x" ? &out.x : k == "y" ? &out.y : k == "z" ? &out.z : k == "w" ? &out.w : nullptr;
      if (!dst || !Number(v, *dst)) return false;
    }
    return true;
  }

  // Builds messages such as "views/Shop.prefab: Shop/Icon: unknown member "size"".
  Error Fail(const std::string& where, const std::string& what) const { return Error{path_ + ": " + where + ": " + what}; }

  const std::string& path_;
};

}  // namespace

Result<TemplatePtr> Template::Parse(std::string_view json, std::string path) {
  engine::json::ParseResult doc = engine::json::ParseJson(json);
  if (!doc) return Error{path + ": not valid JSON (" + doc.error + ")"};
  return FromJson(doc.value, std::move(path));
}

Result<TemplatePtr> Template::FromJson(const Json& doc, std::string path) {
  auto t = std::make_shared<Template>();
  t->path_ = std::move(path);
  // This name only starts the object path in messages. A "name" that is not text is passed over
  // here and refused later by Member.
  std::string name = Stem(t->path_);
  if (doc.is_object())
    if (auto n = doc.find("name"); n != doc.end() && n->is_string()) name = n->get<std::string>();
  // The reader refers to path_ inside the shared template, so path_ must be set before and not
  // changed while it works.
  Reader reader(t->path_);
  Status s = reader.Node(doc, t->root_, name, 0);
  if (!s) return Error{s.error()};
  return TemplatePtr(std::move(t));
}

// An explicit empty name counts as a name; only an absent one falls back to the file's stem.
std::string Template::rootName() const { return root_.name ? *root_.name : Stem(path_); }

}  // namespace engine::assets
