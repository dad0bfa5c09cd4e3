#pragma once

#include <QByteArray>
#include <QStringList>

namespace fennaway {

// Starts `program` with `arguments` in a session of its own, the text on its standard input,
// to keep the clipboard once this program has ended. Such a keeper takes the clipboard, then
// leaves a background process serving it and ends; true when it did so within `timeoutMs`.
// A keeper that takes longer is stopped. Nothing of the keeper holds our terminal or files.
bool StartClipboardKeeper(const QString& program, const QStringList& arguments,
                          const QByteArray& text, int timeoutMs);

} // namespace fennaway
