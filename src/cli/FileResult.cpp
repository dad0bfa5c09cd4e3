#include "cli/FileResult.h"

namespace fennaway::cli {

void TakeReaderOutcome(FileResult& result, const exif::ExifReader& reader) {
    if (result.error.empty())
        result.error = reader.ReadRefusal();
    result.state = reader.State();
    result.message.assign(reader.Message());
    reader.CopyEntries(result.entries);
}

} // namespace fennaway::cli
