#pragma once

#include <QString>

#include <functional>
#include <memory>

class QSaveFile;

namespace fennaway {

class ErrorReporter;
struct FeatureContext;
class ListModel;
class ProgressIndicator;

// Makes the file that receives a report. The report goes to a temporary file beside the
// target, which replaces the target only when complete; tests hand in one that fails.
using ReportFileFactory = std::function<std::unique_ptr<QSaveFile>(const QString& path)>;

// Writes the header of `list`'s captions and one line per checked row, every cell padded to
// its column's width and followed by a tab, CRLF after every line, in UTF-8. Failures are
// reported with the writer's own location; the first failure that leaves the report
// unfinished ends the writing and leaves the target as it was. `progressBar` may be null.
void WriteTextReport(const ListModel& list, const QString& filePath, ProgressIndicator* progressBar,
                     ErrorReporter& reporter, const ReportFileFactory& makeFile = {});

// "Save Results As Text File": asks for a name and writes the results list to it, showing
// its progress on the window's bar.
void SaveResultsAsTextFile(const FeatureContext& context, const ListModel& results,
                           const ReportFileFactory& makeFile = {});

} // namespace fennaway
