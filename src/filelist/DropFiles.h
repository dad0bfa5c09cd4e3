#pragma once

#include <QStringList>

class QMimeData;

namespace fennaway {

class ListModel;
class ScanHost;

// True when the dragged data is a list of local files and folders, the only kind the file
// list takes.
bool OffersFileList(const QMimeData& data);

// The local paths of the dragged items in the order the drag lists them; none when the data
// is not a file list. An item whose path is not valid UTF-8 is left out, as a scan leaves
// out such names.
QStringList DroppedPaths(const QMimeData& data);

// A dropped file is appended as it is; a dropped folder is scanned for files of every
// extension, with all its sub-folders. Nothing is asked and no setting changes. A failure
// outside the folder scan skips what failed and the drop goes on.
void DropOnFileList(const QStringList& paths, ListModel& fileList, ScanHost& host);

} // namespace fennaway
