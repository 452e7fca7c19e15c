// Particle effects on hosts: an FX id names the rows of the effect table whose name is the
// member's name; EFX loads the row's template "EFX/<name>.prefab<suffix>", puts the instance on
// or near the host and hands it to FXS, which hides it for its delay and destroys it after its
// duration (an effect with a delay is visible for duration - delay). Single effects get a record
// the caller can tag, find and destroy early.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fx/effects.h"
#include "src/config/rows/EffectConfig.h"
#include "src/core/singleton.h"

// X(member, number), in number order.
#define BM_FX_MEMBERS(X) \
  X(EF_dengjitisheng, 0) \
  X(EF_gongjushengchan, 1) \
  X(EF_huodewupin, 2) \
  X(EF_jianzhushengji, 3) \
  X(EF_jingyanhuoqu, 4) \
  X(EF_dikuaijiesuo, 5) \
  X(EF_jinbidiaoluo, 6) \
  X(FX_shengjicangkuA01, 7) \
  X(FX_kuojianhuadianA01, 8) \
  X(EF_jiasuxiaoguoA01, 9) \
  X(EF_wenzishanguangA01, 10) \
  X(FX_shoushijihuohuaA01, 11) \
  X(FX_fangzhijianzhuA01, 12) \
  X(FX_guanmukanfaA01, 13) \
  X(FX_huafenjiA01, 14) \
  X(FX_shengwangjianzhuA01, 15) \
  X(FX_chengjiujiangliA02_OK, 16) \
  X(FX_ShouHuo, 17) \
  X(FX_kuangdong_chutou_A01, 18) \
  X(FX_kuangdong_dianzuan_A01, 19) \
  X(FX_kuangdong_zhayao_A02, 20) \
  X(FX_anniu_denglulingjiang_A02, 21) \
  X(FX_choujiang_anniu_A01, 22) \
  X(FX_choujiang_jiangpin_di_A01, 23) \
  X(FX_choujiang_jiangpin_gao_A01, 24) \
  X(FX_choujiang_jiangpin_gao_A02, 25) \
  X(FX_choujiang_jiangpin_gao_B01, 26) \
  X(FX_choujiang_qingzhu_A01, 27) \
  X(FX_choujiang_zhongjiang_A01, 28)

enum class FX : std::int32_t {
#define BM_FX_ENUM(name, number) name = number,
  BM_FX_MEMBERS(BM_FX_ENUM)
#undef BM_FX_ENUM
};

namespace FXIds {
inline constexpr int kCount = 29;
// The member's name; "" for a number that names none.
std::string_view Name(FX fx);
}  // namespace FXIds

struct EFXData {
  int Id = 0;
  FX FXtype = FX::EF_dengjitisheng;
  engine::Ref<engine::Object> fx;  // empty until the template has arrived
  std::any AdditionInfo;           // the caller's tag
  // Particle start speeds by child path, imposed when the instance arrives.
  std::map<std::string, int> speeds;
};
using EFXDataPtr = std::shared_ptr<EFXData>;

// Times one effect instance (added to its root): hidden during its delay, destroyed after its
// duration, and destroyed when hidden by anything else (its host hidden, its window closed).
class FXS : public engine::fx::EffectTimer {
 public:
  engine::Ref<engine::Object> clone;
  void Go(engine::Object* go, double randomDelay, float duration);
  bool isUnderDelayMode() const { return inDelay(); }
  std::string_view TypeName() const override { return "FXS"; }
};

class EFX : public SingleInstance<EFX> {
 public:
  using Row = Bellmeadow::Config::EffectConfig;
  // A footprint in cells; scales configured effects by max(X, Y) x 0.5.
  struct Grid {
    int X = 0, Y = 0;
  };

  // Where rows come from; by default the loaded effect table.
  static void SetRowSource(std::function<std::vector<Row>()> source);

  // The first row of the effect's name; none (nothing happens) without a row, a host or a
  // usable name. scale (0,0,0) means 1; any other scale is the effect's size in world terms.
  EFXDataPtr Attach(FX fx, engine::Transform* host, engine::Vec3 offset = {}, float duration = 3,
                    engine::Vec3 scale = {}, bool fixShader = true, float delay = 0, const std::string& tname = "");
  EFXDataPtr Attach(FX fx, engine::Transform* host, engine::Quat rotation, engine::Vec3 offset = {},
                    float duration = 3, engine::Vec3 scale = {}, bool fixShader = true, float delay = 0,
                    const std::string& tname = "");
  // Every row of the name (only those whose efIndex is in ids, when given), each with its own
  // position, scale, delay and duration; no records.
  void Attach(engine::Transform* host, FX fx, engine::Vec3 offset = {}, std::optional<Grid> overrideSurrounding = {},
              std::vector<int> ids = {});
  // The same, scaling the particle systems instead of the instance root.
  void AttachWithScale(engine::Transform* host, FX fx, engine::Vec3 offset = {},
                       std::optional<Grid> overrideSurrounding = {}, std::vector<int> ids = {});

  std::vector<EFXDataPtr> Find(const std::function<bool(const EFXData&)>& match = {}) const;
  // Destroys the instance and drops the record; nothing while the instance has not arrived or
  // has already ended.
  void DestoryEFX(const EFXDataPtr& data);
  void DestoryEFXByFX(FX fx);
  const std::vector<EFXDataPtr>& Datas() const { return mDatas; }

  std::string_view TypeName() const override { return "EFX"; }

 private:
  std::vector<Row> Rows(FX fx, const std::vector<int>& ids, bool firstOnly) const;
  void AttachRows(engine::Transform* host, FX fx, engine::Vec3 offset, std::optional<Grid> grid,
                  const std::vector<int>& ids, bool scaleParticles);
  int FEXId = 1;
  std::vector<EFXDataPtr> mDatas;
};
