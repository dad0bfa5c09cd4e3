#pragma once

namespace fennaway {

// Hands the display server what the window asked of it and closes the connection, so that the
// server takes the program's windows down and drops its selections now. The process itself may
// outlive its end by long: a thread blocked in the kernel (a hung network share) keeps it, and
// every socket it holds, alive until the kernel lets that thread go. Only for the program's
// last moment: nothing may draw or ask the display afterwards.
void LetGoOfDisplay();

} // namespace fennaway
