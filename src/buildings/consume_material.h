// The confirmation before the last units of a flower are used up: ConsumeMaterial opens
// "ConsumeMaterialPanel" with the flowers; OK runs the caller's success callback, Cancel its
// failure callback.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "src/ui/window/ui_base_panel.h"

class ConsumeMaterial : public std::enable_shared_from_this<ConsumeMaterial> {
 public:
  using ConsumeCallBack = std::function<void()>;
  std::vector<int> consumeItemIds;
  ConsumeCallBack successCallBack, failCallBack;
  void Consume(const std::vector<int>& itemIds, ConsumeCallBack successCall, ConsumeCallBack failCall);
};

class ConsumeMaterialPanel : public UIBasePanel {
 public:
  static constexpr const char* kGridPath = "CenterAnchor/MaterialGridList";
  static constexpr const char* kBackgroundPath = "CenterAnchor/CommonBackground/Background";
  static constexpr int kCells = 6;
  void InitPanel() override;
  // [ConsumeMaterial].
  void OnOpen(const Values& param) override;
  void SetPanel(const std::vector<int>& list);
  // 110 more per item beyond the third; three or fewer keep the template's width.
  void SetBackgroundSize(int count);
  void confirm();
  void cancel();
  int m_backgroundWidth = 0;
  std::string_view TypeName() const override { return "ConsumeMaterialPanel"; }

 private:
  std::shared_ptr<ConsumeMaterial> consume;
};

// Registers the window and answers the player data's last-flower question with it.
void RegisterConsumeMaterial();
