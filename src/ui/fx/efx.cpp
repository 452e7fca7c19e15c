/*
 * Creates particle effect instances from effect table rows and starts the timer that ends them.
 * Rows turns an FX id into the matching rows, LoadInstance fetches and instantiates a row's
 * template, and a callback then places the instance and starts its FXS. The Attach overloads that
 * return a record add it to mDatas before loading, and its fx is filled in when the instance
 * arrives; AttachRows keeps no records. A host may disappear while its template loads, so the
 * callbacks hold it by Ref and check it again.
 */
#include "src/ui/fx/efx.h"

#include <algorithm>
#include <array>

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/fx/particle_system.h"
#include "src/config/config_manager.h"
#include "src/ui/fx/fx_names.h"
#include "src/ui/fx/fx_registry.h"
#include "src/ui/window/ui_assets.h"

using engine::Object;
using engine::Ref;
using engine::Transform;
using engine::Vec3;

namespace FXIds {
namespace {
// Built from the same member list as the enum and indexed by its number, so the list must stay
// gapless and in order: EF_jinbidiaoluo is 6 and must be the seventh entry. A kCount that is too
// small fails to compile; one that is too large leaves empty names at the end.
constexpr std::array<std::string_view, kCount> kNames{
#define BM_FX_NAME(name, number) #name,
    BM_FX_MEMBERS(BM_FX_NAME)
#undef BM_FX_NAME
};
}  // namespace

std::string_view Name(FX fx) {
  const int id = static_cast<int>(fx);
  return id >= 0 && id < kCount ? kNames[static_cast<std::size_t>(id)] : std::string_view();
}
}  // namespace FXIds

namespace {

std::function<std::vector<EFX::Row>()>& RowSource() {
  static std::function<std::vector<EFX::Row>()> source;
  // Initialised on the first call only, so the reset hook is registered once. When it runs it
  // clears the source, and TableRows falls back to the config table.
  static bool hooked = [] { engine::AddResetHook([] { source = nullptr; }); return true; }();
  (void)hooked;
  return source;
}

std::vector<EFX::Row> TableRows() {
  if (RowSource()) return RowSource()();
  auto rows = Bellmeadow::Config::ConfigManager::Instance()->FindTable<EFX::Row>();
  return rows ? *rows : std::vector<EFX::Row>{};
}

// Gives every object below root (not root itself) the layer.
void SetLayerBelow(Object& root, int layer) {
  for (int i = 0; i < root.transform().childCount(); ++i) {
    Object& child = root.transform().GetChild(i)->object();
    child.SetLayer(layer);
    SetLayerBelow(child, layer);
  }
}

// Loads the effect's template and hands the new instance (null when it cannot be made) to done.
void LoadInstance(const std::string& name, std::function<void(Object*)> done) {
  // Each failure path still calls done, with null, so callers need only one check. A refused name
  // calls it before LoadInstance returns.
  if (!FxNames::IsSafe(name)) {
    engine::Log::Warning("EFX: refused effect name '" + name + "'");
    done(nullptr);
    return;
  }
  const std::string path = "EFX/" + name + ".prefab" + UIAssets::BundleExt();
  UIAssets::Load(path, [path, done = std::move(done)](UITemplateResult r) {
    // Loading can fail in two ways: with an error, or with a success that holds no template.
    if (!r || !*r) {
      engine::Log::Warning("EFX: effect '" + path + "' not loaded: " + (r ? std::string("empty") : r.error()));
      done(nullptr);
      return;
    }
    auto made = engine::assets::Instantiate(**r, nullptr, FxComponentRegistry(), UIAssets::NestedSource());
    if (!made) {
      engine::Log::Warning("EFX: " + made.error());
      done(nullptr);
      return;
    }
    done(*made);
  });
}

}  // namespace

void FXS::Go(Object* go, double randomDelay, float duration) {
  clone = go;
  EffectTimer::Go(static_cast<float>(randomDelay), duration);
}

void EFX::SetRowSource(std::function<std::vector<Row>()> source) { RowSource() = std::move(source); }

std::vector<EFX::Row> EFX::Rows(FX fx, const std::vector<int>& ids, bool firstOnly) const {
  std::vector<Row> out;
  const std::string_view name = FXIds::Name(fx);
  if (name.empty()) {
    engine::Log::Warning("EFX: unknown effect id " + std::to_string(static_cast<int>(fx)));
    return out;
  }
  // TableRows returns its own copy, so rows can be moved out without emptying the table.
  for (Row& row : TableRows()) {
    if (row.name != name) continue;
    // An empty id list means no filter, not no rows.
    if (!ids.empty() && std::find(ids.begin(), ids.end(), row.efIndex) == ids.end()) continue;
    out.push_back(std::move(row));
    if (firstOnly) break;
  }
  if (out.empty()) engine::Log::Warning("EFX: no effect row for " + std::string(name));
  return out;
}

EFXDataPtr EFX::Attach(FX fx, Transform* host, Vec3 offset, float duration, Vec3 scale, bool fixShader, float delay,
                       const std::string& tname) {
  return Attach(fx, host, engine::Quat::Identity(), offset, duration, scale, fixShader, delay, tname);
}

EFXDataPtr EFX::Attach(FX fx, Transform* host, engine::Quat rotation, Vec3 offset, float duration, Vec3 scale,
                       bool /*fixShader*/, float delay, const std::string& tname) {
  if (!host) return nullptr;
  std::vector<Row> rows = Rows(fx, {}, true);
  if (rows.empty()) return nullptr;
  const int layer = host->object().layer();
  // Taken now, while the host surely exists; used only if the host is gone when the template
  // arrives, so the effect still plays where the host stood.
  const Vec3 worldPoint = host->position() + offset;
  auto data = std::make_shared<EFXData>();
  data->Id = FEXId++;
  data->FXtype = fx;
  mDatas.push_back(data);
  Ref<Object> hostRef(&host->object());
  // The callback holds the record weakly, so a pending load does not keep it alive.
  std::weak_ptr<EFXData> weak = data;
  LoadInstance(rows.front().name, [=](Object* inst) {
    if (!inst) return;  // the record stays without an instance
    if (!tname.empty()) inst->SetName(tname);
    SetLayerBelow(*inst, layer);
    // Rotation and scale are set before parenting, and SetParent with true keeps them in world
    // terms. Under a host scaled by 2, a scale of 1 thus stays 1 in the world instead of becoming
    // 2. The offset is applied afterwards in the host's local space.
    inst->transform().SetRotation(rotation);
    inst->transform().SetLocalScale(scale == Vec3{} ? Vec3{1, 1, 1} : scale);
    if (hostRef) {
      inst->transform().SetParent(&hostRef->transform(), true);
      inst->transform().SetLocalPosition(offset);
    } else {
      inst->transform().SetPosition(worldPoint);
    }
    inst->AddComponent<FXS>()->Go(inst, delay, duration);
    // The timer was started above, so an effect whose record is gone still ends by itself.
    auto record = weak.lock();
    if (!record) return;
    record->fx = inst;
    // Speeds are read once, here; entries added to the record after the instance has arrived
    // change nothing.
    for (const auto& [path, speed] : record->speeds)
      if (Transform* child = inst->transform().Find(path))
        if (auto* ps = child->object().GetComponent<engine::fx::ParticleSystem>())
          ps->startSpeed = static_cast<float>(speed);
  });
  return data;
}

void EFX::Attach(Transform* host, FX fx, Vec3 offset, std::optional<Grid> grid, std::vector<int> ids) {
  AttachRows(host, fx, offset, grid, ids, false);
}

void EFX::AttachWithScale(Transform* host, FX fx, Vec3 offset, std::optional<Grid> grid, std::vector<int> ids) {
  AttachRows(host, fx, offset, grid, ids, true);
}

void EFX::AttachRows(Transform* host, FX fx, Vec3 offset, std::optional<Grid> grid, const std::vector<int>& ids,
                     bool scaleParticles) {
  Ref<Object> hostRef(host ? &host->object() : nullptr);
  for (const Row& row : Rows(fx, ids, false)) {
    float factor = static_cast<float>(row.scale);
    // The longer side counts, and two cells are the neutral size: a row scale of 1.2 on a 3 x 2
    // footprint gives 1.2 x 3 x 0.5 = 1.8.
    if (grid) factor *= static_cast<float>(std::max(grid->X, grid->Y)) * 0.5f;
    Vec3 local = offset;
    // The row's position is added to the caller's offset: (0, 1, 0) with a row of 1, 2, 3 gives
    // (1, 3, 3). With fewer than three numbers the offset stands alone.
    if (row.postions.size() >= 3)
      local = local + Vec3{static_cast<float>(row.postions[0]), static_cast<float>(row.postions[1]),
                           static_cast<float>(row.postions[2])};
    const double delay = row.randomDelay;
    const float duration = static_cast<float>(row.duration);
    LoadInstance(row.name, [=](Object* inst) {
      if (!inst) return;
      if (hostRef) {
        SetLayerBelow(*inst, hostRef->layer());
        // Unlike the single Attach, the values set here are local, so the effect follows the
        // host's own scale and rotation.
        inst->transform().SetParent(&hostRef->transform(), false);
        inst->transform().SetLocalPosition(local);
        inst->transform().SetLocalRotation(engine::Quat::Identity());
        if (scaleParticles) {
          // The root keeps its scale, and the factor replaces the local scale of each particle
          // system found.
          for (auto* ps : inst->GetComponentsInChildren<engine::fx::ParticleSystem>(true))
            ps->transform().SetLocalScale({factor, factor, factor});
        } else {
          inst->transform().SetLocalScale({factor, factor, factor});
        }
      }
      inst->AddComponent<FXS>()->Go(inst, delay, duration);
    });
  }
}

std::vector<EFXDataPtr> EFX::Find(const std::function<bool(const EFXData&)>& match) const {
  std::vector<EFXDataPtr> out;
  // An empty match accepts every record.
  for (const auto& d : mDatas)
    if (!match || match(*d)) out.push_back(d);
  return out;
}

void EFX::DestoryEFX(const EFXDataPtr& data) {
  if (!data || !data->fx) return;
  engine::Destroy(data->fx.get());
  data->fx.reset();
  std::erase(mDatas, data);
}

void EFX::DestoryEFXByFX(FX fx) {
  // Find returns a separate list, so DestoryEFX can erase from mDatas during the loop. Records
  // still waiting for their instance are skipped and stay.
  for (const auto& d : Find([fx](const EFXData& e) { return e.FXtype == fx; })) DestoryEFX(d);
}
