#pragma once

namespace fennaway {

// "Add All File(s) In Folder". The folder scan takes some of them on its own thread; between
// them, the listing's own steps (walk/ScannedFiles.cpp) come through as its numbers, since the
// command line runs the same listing.
enum class AddFolderStep {
    AskExtension = 100,
    StoreExtension = 104,
    PickFolder = 106,
    ShowBusy = 110,
    StartScan = 112,
    ScanFolders = 114, // the walk, and the whole scan as the window waits for it
    AddFiles = 128,    // also the listing's step that takes each file it finds
    ShowIdle = 134,
    RememberFolder = 333,
    StoreLastFolder = 334,
};

} // namespace fennaway
