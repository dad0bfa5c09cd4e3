#pragma once

namespace fennaway {

// Where an "Application Error" box (or the command's message) says a failure happened, one per
// guarded operation. Users and support know these texts, so they stay exactly as they are,
// trailing blank included. Plain text, so the walk, which the command shares, can name its own.
inline constexpr char kStartUpLocation[] = "in Fennaway2021/08/31.Form1.Form_Load ";
inline constexpr char kAddFilesLocation[] = "in Fennaway2021/08/31.Form1.PushButton4_Click ";
inline constexpr char kAddFolderLocation[] = "in Fennaway2021/08/31.Form1.PushButton3_Click ";
inline constexpr char kClearFilesLocation[] = "in Fennaway2021/08/31.Form1.PushButton7_Click ";
inline constexpr char kLoadSamplesLocation[] = "in Fennaway2021/08/31.Form1.PushButton8_Click ";
inline constexpr char kStartRunLocation[] = "in Fennaway2021/08/31.Form1.PushButton2_Click ";
inline constexpr char kSaveReportLocation[] = "in Fennaway2021/08/31.Form1.PushButton1_Click ";
// The report's writer has its own, apart from the command that saves the report.
inline constexpr char kWriteReportLocation[] =
    "in Fennaway2021/08/31.Main.SaveListviewProperlySpaced ";
inline constexpr char kExportSpreadsheetLocation[] =
    "in Fennaway2021/08/31.Form1.PushButton13_Click ";
inline constexpr char kCopyResultsLocation[] = "in Fennaway2021/08/31.Form1.PushButton6_Click ";
inline constexpr char kClearResultsLocation[] = "in Fennaway2021/08/31.Form1.PushButton5_Click ";
// The walk below a folder, in the window and under fennaway-extract -r.
inline constexpr char kSubFolderScanLocation[] =
    "in Lathwick2021/08/31.AddFolder.GetSubDirectories2016 ";
// A failure of the listing under fennaway-extract -r, where the window would name its button.
inline constexpr char kRecursiveListingLocation[] = "fennaway-extract -r ";

} // namespace fennaway
