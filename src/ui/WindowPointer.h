#pragma once

namespace fennaway {

// The main window's pointer state: the busy sign of long operations and the hover hand.
enum class PointerState { Default, Busy, Custom };

} // namespace fennaway
