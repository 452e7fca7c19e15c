// The four collection calls. Each takes the own user id and the server second itself; their
// answers carry nothing the windows read.
#pragma once

#include <string>

#include "src/core/btn_request.h"
#include "src/core/request.h"

// "collection.conversion" [user id, {"fragment id":count,...}, second].
class CollectionConversionReq : public Request {
 public:
  explicit CollectionConversionReq(const std::string& conversion);
};
// "collection.submit" [user id, item, needed item, count, second], greying the action button.
class CollectionSubmitReq : public BtnRequest {
 public:
  CollectionSubmitReq(engine::Object* button, int itemDefId, int neededItem, int count);
};
// "collection.finishCollection" [user id, item, second].
class CollectionFinishReq : public BtnRequest {
 public:
  CollectionFinishReq(engine::Object* button, int itemDefId);
};
// "collection.submitHandbook" [user id, flower, count, second].
class CollectionSubmitHandbookReq : public BtnRequest {
 public:
  CollectionSubmitHandbookReq(engine::Object* button, int flowerDefId, int count);
};
