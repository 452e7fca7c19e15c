/*
 * Tells the asset registry which world components can be built by name, which fields each accepts
 * and how one instance is copied to another. Plain public values are bound as Members, while
 * values behind setters go through Field or RawField functions, so that the component's own setter
 * runs. The Copy steps carry the state held behind those setters, mostly leaving Members out.
 * RawField functions check the JSON themselves and answer with an Error that names the problem.
 */
#include "engine/world/register.h"

#include "engine/world/camera_focus.h"
#include "engine/world/clickable_item.h"
#include "engine/world/clip_animation.h"
#include "engine/world/light.h"
#include "engine/world/mixed_sprite.h"
#include "engine/world/sorting_group.h"
#include "engine/world/sprite.h"
#include "engine/world/text_mesh.h"

namespace engine::world {

namespace {
// What every world renderer draws with besides its own fields: the material object.
void CopyRenderer(const Renderer& from, Renderer& to) { to.SetSharedMaterial(from.sharedMaterial()); }
}  // namespace

void RegisterComponents(assets::ComponentRegistry& registry) {
  using assets::CopyContext;
  using assets::Error;
  using assets::Status;
  // The pixel size overrides are not offered as fields, so loading leaves them at 0 and the camera
  // follows the screen.
  registry.Register<MapCamera>("MapCamera")
      .Member("orthographicSize", &MapCamera::orthographicSize)
      .Member("nearClipPlane", &MapCamera::nearClipPlane)
      .Member("farClipPlane", &MapCamera::farClipPlane);
  registry.Register<TouchCamera>("TouchCamera")
      .Member("minZoom", &TouchCamera::minZoom)
      .Member("maxZoom", &TouchCamera::maxZoom)
      .Member("dragThreshold", &TouchCamera::dragThreshold)
      .Member("momentumDamping", &TouchCamera::momentumDamping)
      .Field<std::vector<Vec2>>("boundary", [](TouchCamera& t, std::vector<Vec2> b) {
        // Two points are needed, the minimum corner first; with any other count the boundary stays
        // as it was and no error is raised.
        if (b.size() == 2) t.SetBoundary(b[0], b[1]);
      })
      .Copy([](const TouchCamera& from, TouchCamera& to, const CopyContext&) {
        to.SetBoundary(from.boundaryMin(), from.boundaryMax());
      });
  registry.Register<CameraFocus>("CameraFocus");
  // The one component here whose registered name differs from its class name: assets must say
  // WorldSprite.
  registry.Register<Sprite>("WorldSprite")
      .RawField("collection",
                [](Sprite& s, const assets::Json& j, const assets::FieldContext&) -> Status {
                  if (!j.is_string()) return Error{"collection must be a sprite collection's name"};
                  s.SetCollection(SpriteCollections::Find(j.get<std::string>()));
                  // The check reads the sprite after the look-up, so an unknown or unloaded
                  // collection is reported here, before a sprite name is blamed for it.
                  if (!s.collection()) return Error{"no sprite collection named '" + j.get<std::string>() + "' is loaded"};
                  return {};
                })
      .RawField("spriteName",
                [](Sprite& s, const assets::Json& j, const assets::FieldContext&) -> Status {
                  if (!j.is_string()) return Error{"spriteName must be text"};
                  std::string n = j.get<std::string>();
                  // SetSprite runs for every name, the placeholder included; only its failure is
                  // forgiven for kPlaceHolder, which need not be in the collection.
                  if (!s.SetSprite(n) && n != Sprite::kPlaceHolder)
                    return Error{"sprite '" + n + "' is not in the collection"};
                  return {};
                })
      .Member("sortingOrder", &Sprite::sortingOrder)
      .Member("color", &Sprite::color)
      .Field("dimensions", &Sprite::SetDimensions)
      .Field<bool>("flipX", [](Sprite& s, bool f) { s.SetFlipX(f); })
      .Field<bool>("flipY", [](Sprite& s, bool f) { s.SetFlipY(f); })
      .Field<bool>("grey", [](Sprite& s, bool g) { s.SetGrey(g); })
      .Copy([](const Sprite& from, Sprite& to, const CopyContext&) {
        CopyRenderer(from, to);
        // The collection goes in before the sprite, since the id set next refers to a sprite of
        // that collection.
        to.SetCollection(from.collection());
        to.SetSprite(from.spriteId());
        to.SetDimensions(from.dimensions());
        to.SetFlipX(from.flipX());
        to.SetFlipY(from.flipY());
        to.SetGrey(from.grey());
        // The outline has no loadable field above, so a copy is the only way this registration
        // passes it on.
        to.ShowOutline(from.outline());
      });
  registry.Register<SpriteRenderer>("SpriteRenderer")
      .Field<std::string>("spriteName",
                          [](SpriteRenderer& r, std::string n) {
                            r.SetSprite(SpriteCollections::FindPacked(n));
                            // The renderer's SetSprite leaves its public material name alone, so
                            // it is set here, as MixedSprite's Show does. It is read back from the
                            // renderer because the look-up's result was a temporary that has been
                            // moved from. Unlike WorldSprite, a name that is not found raises no
                            // error here.
                            r.material = r.sprite().material;
                          })
      .Member("sortingOrder", &SpriteRenderer::sortingOrder)
      .Member("color", &SpriteRenderer::color)
      .Field("flipX", &SpriteRenderer::SetFlipX)
      .Field("flipY", &SpriteRenderer::SetFlipY)
      .Copy([](const SpriteRenderer& from, SpriteRenderer& to, const CopyContext&) {
        CopyRenderer(from, to);
        to.SetSprite(from.sprite());
        // Copied apart from the sprite because the field is public and may have been changed from
        // the packed sprite's own material.
        to.material = from.material;
        to.SetFlipX(from.flipX());
        to.SetFlipY(from.flipY());
      });
  // SRenderer cannot be set from an asset; when it is empty, Awake takes the SpriteRenderer on the
  // same object, so the two belong together.
  registry.Register<MixedSprite>("MixedSprite").Member("defaultColor", &MixedSprite::defaultColor);
  registry.Register<TextMesh>("TextMesh")
      .Field<std::string>("text", [](TextMesh& t, std::string s) { t.SetText(std::move(s)); })
      .Field("characterSize", &TextMesh::SetCharacterSize)
      .Field("maxChars", &TextMesh::SetMaxChars)
      .Field("wordWrapWidth", &TextMesh::SetWordWrapWidth)
      .Member("sortingOrder", &TextMesh::sortingOrder)
      .Member("color", &TextMesh::color)
      .Copy([](const TextMesh& from, TextMesh& to, const CopyContext&) {
        CopyRenderer(from, to);
        to.SetText(from.text());
        to.SetCharacterSize(from.characterSize());
        to.SetMaxChars(from.maxChars());
        to.SetWordWrapWidth(from.wordWrapWidth());
      });
  registry.Register<SortingGroup>("SortingGroup").Member("sortingOrder", &SortingGroup::sortingOrder);
  registry.Register<ClickableItem>("ClickableItem");
  // Bounds and hit tests read both values afresh at each call, so plain writes are enough. Size 2
  // by 4 with offset (1, 0) covers x 0 to 2 and y -2 to 2.
  registry.Register<BoxCollider2D>("BoxCollider2D")
      .Member("size", &BoxCollider2D::size)
      .Member("offset", &BoxCollider2D::offset);
  // Loaded points fill path 0 only, and fewer than three of them contain no point. The copy takes
  // every path, so a hole cut by a second path survives, which copying the points alone would
  // lose.
  registry.Register<PolygonCollider2D>("PolygonCollider2D")
      .Field<std::vector<Vec2>>("points", [](PolygonCollider2D& p, std::vector<Vec2> pts) { p.SetPoints(std::move(pts)); })
      .Member("offset", &PolygonCollider2D::offset)
      .Copy([](const PolygonCollider2D& from, PolygonCollider2D& to, const CopyContext&) { to.CopyPathsFrom(from); });
  registry.Register<Light>("Light").Member("color", &Light::color).Member("intensity", &Light::intensity);
  registry.Register<ClipAnimation>("ClipAnimation")
      .Member("clip", &ClipAnimation::clip)
      .Member("playAutomatically", &ClipAnimation::playAutomatically)
      .Member("speed", &ClipAnimation::speed);
}

}  // namespace engine::world
