// The one check of a text a player sets for other players to read (town and guild names, chat,
// mail titles and texts): well-formed UTF-8 without control characters or bidirectional
// formatting characters, which would reorder, hide or break what others see around the text.
// Each API keeps its own byte limit and refusal code.
#pragma once

#include <string_view>

namespace server {

// Why the text cannot be shown to others, or null when it can. Line breaks and tabs pass where
// `lineBreaks` (a mail's text); every other C0 control, DEL and the C1 controls never do, nor
// U+061C, U+200E, U+200F, U+202A–U+202E and U+2066–U+2069.
const char* PlayerTextFault(std::string_view text, bool lineBreaks = false);

}  // namespace server
