#pragma once

#include <QString>

namespace fennaway {

struct FeatureContext;
class ListModel;
class Settings;

inline constexpr const char* kScrambleKey = "marigold";

// The sample list, scrambled, as stored in the setting "Snapshot".
QString ScrambleSampleList(const QString& plain);
QString UnscrambleSampleList(const QString& stored);

// Records the full paths of the files in <programFolder>/Samples in "Snapshot".
void RecordSampleList(const QString& programFolder, Settings& settings);

// Appends the recorded samples that still exist and are not listed yet, then offers to open
// the Samples folder.
void LoadSampleFiles(const FeatureContext& context, ListModel& fileList);

// True when any row's text equals `text` exactly.
bool ListContainsText(const ListModel& list, const QString& text);

} // namespace fennaway
