#pragma once

#include <QString>
#include <QStringList>

namespace fennaway {

// Names of the files (not folders) in `folder` that match the wildcard `pattern`, hidden and
// system files included, each kept only when it opens for attribute access; listing order.
QStringList ListFilesInFolder(const QString& folder, const QString& pattern);

} // namespace fennaway
