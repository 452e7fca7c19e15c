/*
 * Renders a typed table as JSON from its shape and untyped row pointer.
 */
#include "src/config/config_table.h"

#include "engine/nrbf/shape_json.h"

namespace Bellmeadow::Config {

engine::json::Json ShapedTable::ToJson() const { return engine::nrbf::ToJsonShaped(shape_, rows_); }

}  // namespace Bellmeadow::Config
