#pragma once

#include <QString>

namespace fennaway {

class Dialogs;
class ListModel;
class Settings;
class Shell;

inline constexpr const char* kScrambleKey = "marigold";

// The sample list, scrambled, as stored in the setting "Snapshot".
QString ScrambleSampleList(const QString& plain);
QString UnscrambleSampleList(const QString& stored);

// Records the full paths of the files in <programFolder>/Samples in "Snapshot".
void RecordSampleList(const QString& programFolder, Settings& settings);

// Appends the recorded samples that still exist and are not listed yet, then offers to open
// the Samples folder.
void LoadSampleFiles(ListModel& fileList, const QString& programFolder, Settings& settings,
                     Dialogs& dialogs, Shell& shell, const QString& appTitle);

// True when any row's text equals `text` exactly.
bool ListContainsText(const ListModel& list, const QString& text);

} // namespace fennaway
