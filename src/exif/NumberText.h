#pragma once

#include "TextBuffer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fennaway::exif {

// Integer digits with a leading "-" when negative, appended to `out`.
void AppendDecimal(TextBuffer& out, std::uint64_t value);
void AppendDecimal(TextBuffer& out, std::int64_t value);

// Fixed pattern with `decimals` digits after the separator ("0", "0.0", "0.000"), rounded
// half away from zero on the number's 15-significant-digit decimal form. Empty for inf/NaN.
std::string FormatFixed(double value, int decimals, char separator = '.');
// The same appended to `out`; false, and nothing appended, for inf/NaN.
bool AppendFixed(TextBuffer& out, double value, int decimals, char separator);

// The number a text starts with, blanks before it ignored; 0 when it starts with none.
double LeadingNumber(std::string_view text);

// Nearest integer, halves to even; nullopt outside the 32-bit signed range.
std::optional<std::int32_t> RoundToInt32(double value);

} // namespace fennaway::exif
