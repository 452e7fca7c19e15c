/*
 * Resets world z from FixedZ, keeping x and y and ignoring the cell.
 */
#include "src/map/rail_props.h"

void FixedDepthThing::ReDepth(const Grid&) {
  engine::Vec3 p = transform().position();
  p.z = FixedZ();
  transform().SetPosition(p);
}
