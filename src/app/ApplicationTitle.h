#pragma once

#include <QString>

namespace fennaway {

inline constexpr const char* kProductName = "Fennaway";

// The title of message boxes: the product name cut at its last blank, word by word, until it
// is at most 40 characters long. A name without a blank is the title as it stands.
QString ApplicationTitle(const QString& productName);

} // namespace fennaway
