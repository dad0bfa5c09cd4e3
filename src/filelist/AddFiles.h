#pragma once

namespace fennaway {

struct FeatureContext;
class ListModel;

// "Add File(s)": the open dialog with multiple selection; appends the chosen paths.
void AddSelectedFiles(const FeatureContext& context, ListModel& fileList);

} // namespace fennaway
