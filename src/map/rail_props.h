// Scenery of the railway drawn at fixed depths instead of being sorted with the other things:
// the traffic light, the rest station and the two rail pieces. Their templates attach them.
#pragma once

#include "src/map/map_ctrller.h"

// A thing outside the depth manager whose world z is one fixed value wherever it stands.
class FixedDepthThing : public ThingCtrller {
 public:
  bool UseNewDepth() const override { return false; }
  void ReDepth(const Grid& grid) override;
  virtual float FixedZ() const = 0;
};

// Single-precision values just above -14.5, -14.3, -14.2 and -14.7, as the art was laid out.
class TrafficLightCtrller : public FixedDepthThing {
 public:
  float FixedZ() const override { return -14.499998f; }
  std::string_view TypeName() const override { return "TrafficLightCtrller"; }
};
class RightRailCtrller : public FixedDepthThing {
 public:
  float FixedZ() const override { return -14.299997f; }
  std::string_view TypeName() const override { return "RightRailCtrller"; }
};
class RestStationCtrller : public FixedDepthThing {
 public:
  float FixedZ() const override { return -14.199997f; }
  std::string_view TypeName() const override { return "RestStationCtrller"; }
};
class LeftRailCtrller : public FixedDepthThing {
 public:
  float FixedZ() const override { return -14.699999f; }
  std::string_view TypeName() const override { return "LeftRailCtrller"; }
};
