#pragma once

namespace fennaway {

// The decimal separator of the user's locale, from the C library's locale data as the
// environment names it (LC_ALL, LC_NUMERIC, LANG): "." when that locale is not installed or
// its separator is not one ASCII character. The window and fennaway-extract both take it from
// here, so their rows agree.
char LocaleDecimalSeparator();

} // namespace fennaway
