#pragma once

#include <QString>

namespace fennaway {

// Where an "Application Error" box says a failure happened, one per guarded operation. Users
// and support know these texts, so they stay exactly as they are, trailing blank included.
// The folder walk's own is kSubFolderScanLocation (walk/SubFolderScan.h): the command line
// shares the walk and has no Qt.
inline const QString kStartUpLocation = QStringLiteral("in Fennaway2021/08/31.Form1.Form_Load ");
inline const QString kAddFilesLocation =
    QStringLiteral("in Fennaway2021/08/31.Form1.PushButton4_Click ");
inline const QString kAddFolderLocation =
    QStringLiteral("in Fennaway2021/08/31.Form1.PushButton3_Click ");
inline const QString kClearFilesLocation =
    QStringLiteral("in Fennaway2021/08/31.Form1.PushButton7_Click ");
inline const QString kLoadSamplesLocation =
    QStringLiteral("in Fennaway2021/08/31.Form1.PushButton8_Click ");
inline const QString kStartRunLocation =
    QStringLiteral("in Fennaway2021/08/31.Form1.PushButton2_Click ");
inline const QString kSaveReportLocation =
    QStringLiteral("in Fennaway2021/08/31.Form1.PushButton1_Click ");
// The report's writer has its own, apart from the command that saves the report.
inline const QString kWriteReportLocation =
    QStringLiteral("in Fennaway2021/08/31.Main.SaveListviewProperlySpaced ");
inline const QString kExportSpreadsheetLocation =
    QStringLiteral("in Fennaway2021/08/31.Form1.PushButton13_Click ");
inline const QString kCopyResultsLocation =
    QStringLiteral("in Fennaway2021/08/31.Form1.PushButton6_Click ");
inline const QString kClearResultsLocation =
    QStringLiteral("in Fennaway2021/08/31.Form1.PushButton5_Click ");

} // namespace fennaway
