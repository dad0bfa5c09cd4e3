#pragma once

#include "ValueFormatter.h"

#include <cstdint>

namespace fennaway::exif {

// Appends an entry's values as the file stores them, for scripts that want them unpresented:
// integers in decimal, rationals as "N/D" (a signed one's halves signed), FLOAT and DOUBLE as
// the shortest decimal that reads back to them, ASCII up to its first NUL (decoded as text
// values are), UNDEFINED bytes as two lowercase hex digits each; several values separated by
// one blank. Values that lie outside the bytes read are left out. `field` is the entry's
// 4-byte value field; `context.entryOffset` must be the entry's.
void AppendStoredValue(std::int32_t type, std::int64_t count, std::uint32_t field,
                       const EntryContext& context, TextBuffer& out);

} // namespace fennaway::exif
