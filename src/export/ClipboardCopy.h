#pragma once

#include <QString>

namespace fennaway {

class Clipboard;
struct FeatureContext;
class ListModel;

// Places the checked rows of `list` on the clipboard as text: every cell but the last padded
// to its column's widest text (captions left out) and followed by a tab, the last cell
// without its trailing blanks, CRLF after every line. An empty list leaves the clipboard as
// it is. Not guarded: a failure (a row gone while the text is built) reaches the caller
// before the clipboard is touched.
void CopyListToClipboard(const ListModel& list, Clipboard& clipboard);

// Empty the clipboard / place a text on it, trying up to 1000 times at once while it
// refuses; a failure that outlasts the tries is dropped without a word.
void ClearClipboard(Clipboard& clipboard);
void SetClipboardText(Clipboard& clipboard, const QString& text, int format);

// "Copy Results To Clipboard": copies, then says so.
void CopyResultsToClipboard(const FeatureContext& context, const ListModel& results);

} // namespace fennaway
