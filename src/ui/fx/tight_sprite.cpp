/*
 * Turns a sprite's tight mesh into vertices, texture coordinates and colours for two widgets. Both
 * fills hand AppendMesh a function for the position and one for the colour, then report the number
 * of vertices added to onPostFill. UI2DSpriteTight stretches the mesh to the widget's size, while
 * UI2DTightSprite scales it by pixel size alone. The latter also keeps a draw region that Update
 * computes for a fixed aspect and that only the reported dimensions use.
 */
#include "src/ui/fx/tight_sprite.h"

#include <cmath>

#include "engine/core/semantics.h"

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using engine::ui::Sprite;
using engine::ui::Vec4;

namespace {

// The shared mesh rule: the first corner of every triangle is written twice.
template <class Pos, class Col>
void AppendMesh(const TightSpriteData& s, Pos pos, Col col, TightFillBuffers& out) {
  for (std::size_t i = 0; i < s.triangles.size(); ++i) {
    const auto v = static_cast<std::size_t>(s.triangles[i]);
    // A negative index becomes a huge size_t, so this one test skips indices out of range at
    // either end.
    if (v >= s.vertices.size()) continue;
    const int copies = i % 3 == 0 ? 2 : 1;
    for (int c = 0; c < copies; ++c) {
      out.verts.push_back(pos(s.vertices[v]));
      // A vertex without a texture coordinate gets (0, 0), which keeps the three buffers equally
      // long.
      out.uvs.push_back(v < s.uv.size() ? s.uv[v] : Vec2{});
      out.cols.push_back(col(s.vertices[v]));
    }
  }
}

Vec2 SignsOf(Sprite::Flip f) {
  switch (f) {
    case Sprite::Flip::Horizontally: return {-1, 1};
    case Sprite::Flip::Vertically: return {1, -1};
    case Sprite::Flip::Both: return {-1, -1};
    default: return {1, 1};
  }
}

Color Lerp(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
float Round(float v) { return static_cast<float>(engine::RoundToInt(v)); }

}  // namespace

// ---- UI2DSpriteTight ----

Vec2 UI2DSpriteTight::FlipScalar() const { return SignsOf(flip); }

bool UI2DSpriteTight::FixedAspect() {
  if (!fixedAspect) fixedAspect = baseFixedAspect;
  return *fixedAspect;
}

void UI2DSpriteTight::OnFill(TightFillBuffers& out) {
  if (!sprite2D) return;
  const TightSpriteData& s = *sprite2D;
  const Color drawing = drawingColor();
  const Vec2 sign = FlipScalar();
  const float w = static_cast<float>(width()), h = static_cast<float>(height());
  // Vertex units x pixelsPerUnit are sprite pixels, and width / rectWidth stretches those to the
  // widget. For a 100 px sprite at 100 pixels per unit in a 200 wide widget the factor is 200, so
  // a vertex at 0.5 lands at 100, half the width. An empty rectangle gives 0 instead of a division
  // by zero.
  float kx = sign.x * (s.rectWidth > 0 ? w / s.rectWidth : 0) * s.pixelsPerUnit;
  float ky = sign.y * (s.rectHeight > 0 ? h / s.rectHeight : 0) * s.pixelsPerUnit;
  if (FixedAspect()) {
    // The smaller factor makes the sprite fit both ways; copysign keeps the flip, which is carried
    // in the signs.
    const float m = std::min(std::fabs(kx), std::fabs(ky));
    kx = std::copysign(m, kx);
    ky = std::copysign(m, ky);
  }
  const Vec2 pv = pivotOffset();
  // The widget's centre relative to its pivot, negated in the mesh by subtraction: with width 200
  // and pivot x 0, cx is -100 and the mesh runs from 0 to 200.
  const float cx = -w / 2 + w * pv.x, cy = -h / 2 + h * pv.y;
  const int before = static_cast<int>(out.verts.size());
  AppendMesh(
      s, [&](Vec2 v) { return Vec3{v.x * kx - cx, v.y * ky - cy, 0}; },
      [&](Vec2 v) {
        if (!applyGradient || h == 0) return drawing;
        // Height from the bottom as 0..1: for h = 100, y = 25 gives 0.75. The flip is already in
        // ky, so the gradient stays upright when the sprite is flipped.
        const float t = (v.y * ky + h / 2) / h;
        return Mul(Lerp(gradientBottom, gradientTop, t), color());
      },
      out);
  if (onPostFill) onPostFill(*this, static_cast<int>(out.verts.size()) - before, out);
}

// ---- UI2DTightSprite ----

void UI2DTightSprite::SetSprite2D(TightSpritePtr s) {
  if (s == mSprite) return;
  mSprite = std::move(s);
  // A sprite set directly discards one still waiting. Update passes nextSprite itself, which works
  // because s is a separate copy of the pointer.
  nextSprite.reset();
  MarkAsChanged();
}

void UI2DTightSprite::SetMaterial(std::optional<TightMaterial> m) {
  if (m == mMat) return;
  mMat = m;
  // -1 means not known; premultipliedAlpha works it out again from the shader name on its next
  // call.
  mPMA = -1;
  MarkAsChanged();
}

std::string UI2DTightSprite::shader() const {
  if (mMat) return mMat->shader;
  return mShader.empty() ? std::string("Unlit/Transparent Colored") : mShader;
}

void UI2DTightSprite::SetShader(const std::string& s) {
  if (s == mShader) return;
  mShader = s;
  // While a material is set its shader is the one in effect, so the cached flag still holds.
  if (!mMat) {
    mPMA = -1;
    MarkAsChanged();
  }
}

bool UI2DTightSprite::premultipliedAlpha() {
  if (mPMA == -1) mPMA = shader().find("Premultiplied") != std::string::npos ? 1 : 0;
  return mPMA == 1;
}

void UI2DTightSprite::SetFixedAspect(bool f) {
  if (f == mFixedAspect) return;
  mFixedAspect = f;
  // Update computes the region only for a fixed aspect, so without this the old bands would remain
  // after switching it off.
  mDrawRegion = {0, 0, 1, 1};
  MarkAsChanged();
}

void UI2DTightSprite::SetBorder(Vec4 b) {
  if (b == mBorder) return;
  mBorder = b;
  MarkAsChanged();
}

void UI2DTightSprite::Update() {
  if (nextSprite && nextSprite != mSprite) SetSprite2D(nextSprite);
  nextSprite.reset();
  // The texture name is also empty when there is no sprite, so this test guards the dereference
  // below.
  if (!mFixedAspect || mainTexture().empty()) return;
  const TightSpriteData& s = *mSprite;
  const float left = Round(s.textureRectX), bottom = Round(s.textureRectY);
  const float right = Round(s.rectWidth - s.textureRectWidth - s.textureRectX);
  const float top = Round(s.rectHeight - s.textureRectHeight - s.textureRectY);
  const float w = Round(s.rectWidth) + left + right, h = Round(s.rectHeight) + bottom + top;
  if (h == 0 || height() == 0 || width() == 0) return;
  const float spriteAspect = w / h;
  const float W = static_cast<float>(width()), H = static_cast<float>(height());
  if (spriteAspect < W / H) {
    // The widget is wider than the sprite, so equal bands are left at the sides: 200 x 100 with
    // aspect 1 gives x = 0.25 and a region from 0.25 to 0.75.
    const float x = (W - H * spriteAspect) / W * 0.5f;
    mDrawRegion = {x, 0, 1 - x, 1};
  } else {
    const float y = (H - W / spriteAspect) / H * 0.5f;
    mDrawRegion = {0, y, 1, 1 - y};
  }
}

Vec4 UI2DTightSprite::tightDrawingDimensions() const {
  const Vec2 pv = pivotOffset();
  const float W = static_cast<float>(width()), H = static_cast<float>(height());
  float x0 = -pv.x * W, y0 = -pv.y * H, x1 = x0 + W, y1 = y0 + H;
  if (mSprite && type != Sprite::Type::Tiled) {
    const TightSpriteData& s = *mSprite;
    const float w = Round(s.rectWidth), h = Round(s.rectHeight);
    float left = Round(s.textureRectX), bottom = Round(s.textureRectY);
    float right = Round(s.rectWidth - s.textureRectWidth - s.textureRectX);
    float top = Round(s.rectHeight - s.textureRectHeight - s.textureRectY);
    float px = 1, py = 1;
    if (w > 0 && h > 0 && (type == Sprite::Type::Simple || type == Sprite::Type::Filled)) {
      // An odd size adds one pixel to the top or right margin, before the margins are scaled to
      // the widget.
      if (static_cast<int>(h) % 2 == 1) top += 1;
      if (static_cast<int>(w) % 2 == 1) right += 1;
      px = W / w;
      py = H / h;
    }
    const bool flipX = flip == Sprite::Flip::Horizontally || flip == Sprite::Flip::Both;
    const bool flipY = flip == Sprite::Flip::Vertically || flip == Sprite::Flip::Both;
    // Margins belong to the picture, so a flip exchanges them, including the pixel added above.
    if (flipX) std::swap(left, right);
    if (flipY) std::swap(bottom, top);
    x0 += px * left, x1 -= px * right;
    y0 += py * bottom, y1 -= py * top;
  }
  const float fw = mFixedAspect ? 0 : (mBorder.x + mBorder.z) * mPixelSize;
  const float fh = mFixedAspect ? 0 : (mBorder.y + mBorder.w) * mPixelSize;
  auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
  // The borders are taken out of the range the region moves in, so even a region of zero width
  // leaves a rectangle fw wide.
  return {lerp(x0, x1 - fw, mDrawRegion.x), lerp(y0, y1 - fh, mDrawRegion.y), lerp(x0 + fw, x1, mDrawRegion.z),
          lerp(y0 + fh, y1, mDrawRegion.w)};
}

void UI2DTightSprite::MakePixelPerfect() {
  Widget::MakePixelPerfect();
  if (type == Sprite::Type::Tiled || mainTexture().empty()) return;
  const bool hasBorder = mBorder.x != 0 || mBorder.y != 0 || mBorder.z != 0 || mBorder.w != 0;
  if ((type == Sprite::Type::Sliced) && hasBorder) return;
  auto even = [](float v) {
    int n = engine::RoundToInt(v);
    // An odd size is rounded up to the next even one: 101 becomes 102, 100 stays.
    return n % 2 == 1 ? n + 1 : n;
  };
  SetDimensions(even(mPixelSize * mSprite->rectWidth), even(mPixelSize * mSprite->rectHeight));
}

void UI2DTightSprite::OnFill(TightFillBuffers& out) {
  if (mainTexture().empty()) return;
  const Color drawing = drawingColor();
  // At 100 pixels per unit and pixelSize 2 a vertex at 0.5 lands at 100. Width, height, flip and
  // border have no part in it.
  const float scale = mSprite->pixelsPerUnit * mPixelSize;
  const int before = static_cast<int>(out.verts.size());
  AppendMesh(
      *mSprite, [&](Vec2 v) { return Vec3{v.x * scale, v.y * scale, 0}; }, [&](Vec2) { return drawing; }, out);
  if (onPostFill) onPostFill(*this, static_cast<int>(out.verts.size()) - before, out);
}
