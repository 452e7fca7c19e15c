/*
 * Mirrors an object through its local x scale, adding the component that does it on first use.
 */
#include "src/map/thing_rotate.h"

void ThingRotate::Rotate(int orient) {
  // This replaces the whole local scale, so any other scaling on the object is lost.
  transform().SetLocalScale({IsMirrored(orient) ? -1.0f : 1.0f, 1, 1});
}

void ThingRotateWrap::Rotate(engine::Object* object, int orient) {
  if (ThingRotate* r = MyThingRoate(object)) r->Rotate(orient);
}

ThingRotate* ThingRotateWrap::MyThingRoate(engine::Object* object) {
  if (!object) return nullptr;
  if (auto* r = object->GetComponent<ThingRotate>()) return r;
  return object->AddComponent<ThingRotate>();
}
