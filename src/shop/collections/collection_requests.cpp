/*
 * Builds the argument arrays of the collection calls, each opening with the user id and closing
 * with the server second. The values are positional, so their order is part of the call.
 */
#include "src/shop/collections/collection_requests.h"

#include "src/config/app_data.h"
#include "src/core/server_time.h"

namespace {
// Read while a request is being constructed, so the second is that of its creation.
std::int64_t CollectionSecond() { return ServerTime::Instance().ServerSecond(); }
}  // namespace

// The conversion goes in as one string element, not as a nested object.
CollectionConversionReq::CollectionConversionReq(const std::string& conversion)
    : Request("collection.conversion", Json::array({AppData::USER_ID, conversion, CollectionSecond()})) {
  bImmediate = true;
}

CollectionSubmitReq::CollectionSubmitReq(engine::Object* button, int itemDefId, int neededItem, int count)
    : BtnRequest(button, "collection.submit",
                 Json::array({AppData::USER_ID, itemDefId, neededItem, count, CollectionSecond()})) {
  bImmediate = true;
  // Submitting and finishing set this flag; the conversion and handbook calls leave it as the base
  // class has it.
  bNeedLoading = true;
}

CollectionFinishReq::CollectionFinishReq(engine::Object* button, int itemDefId)
    : BtnRequest(button, "collection.finishCollection", Json::array({AppData::USER_ID, itemDefId, CollectionSecond()})) {
  bImmediate = true;
  bNeedLoading = true;
}

CollectionSubmitHandbookReq::CollectionSubmitHandbookReq(engine::Object* button, int flowerDefId, int count)
    : BtnRequest(button, "collection.submitHandbook",
                 Json::array({AppData::USER_ID, flowerDefId, count, CollectionSecond()})) {
  bImmediate = true;
}
