#pragma once

// Photos built in code (exif/ExifFixture.h), written where the window's tests read them.

#include "exif/ExifFixture.h"
#include "support/ScratchFiles.h"

#include <QByteArray>
#include <QString>

namespace fennaway::testing {

inline QString WritePhoto(const QString& path, const fixture::Blob& blob) {
    const fixture::Bytes bytes = blob.Build();
    WriteFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<qsizetype>(bytes.size())));
    return path;
}

} // namespace fennaway::testing
