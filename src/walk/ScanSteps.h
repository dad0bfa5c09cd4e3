#pragma once

namespace fennaway {

// "Add All File(s) In Folder", numbered as its error boxes show them. The listing of each
// folder's files (ScannedFiles) takes some of them, and runs under fennaway-extract -r too.
enum class AddFolderStep {
    AskExtension = 100,
    StoreExtension = 104,
    PickFolder = 106,
    ShowBusy = 110,
    StartScan = 112,
    ScanFolders = 114, // the walk, and the whole scan as the window waits for it
    TakeFolder = 118,
    ReadNames = 120,
    CheckLockName = 124,
    JoinName = 126,
    AddFiles = 128, // checking each name found, and taking its path
    ShowIdle = 134,
    RememberFolder = 333,
    StoreLastFolder = 334,
};

// The walk below a folder (AppendSubFolders), reported under kSubFolderScanLocation.
enum class SubFolderStep {
    Start = 100, // before the first folder is looked at
    CheckFolder = 108,
    CheckLength = 110,
    YieldBeforeFolder = 114,
    CheckTrash = 116,
    ListSubFolders = 118,
    YieldBeforeSubFolder = 120,
    CheckName = 124,
    AddSubFolder = 132,
    DescendLevel = 150,
    CheckFoundFolder = 154,
    YieldBeforeFound = 156,
    CheckFoundTrash = 158,
    KeepFoundFolder = 160,
};

} // namespace fennaway
