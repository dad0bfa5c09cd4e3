#pragma once

namespace fennaway {

// The decimal separator of the user's locale, from the environment (LC_ALL, LC_NUMERIC,
// LANG): "." when the locale's separator is not one ASCII character. The window and
// fennaway-extract both take it from here, so their rows agree.
char LocaleDecimalSeparator();

} // namespace fennaway
