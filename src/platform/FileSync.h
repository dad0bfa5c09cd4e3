#pragma once

#include <QString>

class QFileDevice;

namespace fennaway {

// Why the last write to `file` failed, in the system's words ("No space left on device").
// After a write that went only part-way Qt names no reason ("Unknown error") and keeps the
// rest buffered; writing that rest once more fails at once and names it.
QString WriteFailure(QFileDevice& file);

// Why `file` did not open for writing. Qt turns down an existing file that the system will
// not let us write as "not writable", even where its mode allows writing and the system names
// another reason: that reason then ("Read-only file system").
QString OpenFailure(const QFileDevice& file);

// Writes what `file` holds, its buffer included, through to the disk, so that a full disk or
// a failing device shows here and not after the file took its target's place. Qt's own
// commit neither looks at the last buffered write nor at its sync. Throws with the system's
// reason at the first part that fails.
void FlushToDisk(QFileDevice& file);

} // namespace fennaway
