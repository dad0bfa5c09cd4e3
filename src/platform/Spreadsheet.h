#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace fennaway {

// One started instance of the spreadsheet program and the workbook it is given. Rows and
// columns count from 1. A call that fails throws, its what() the failure's description.
class SpreadsheetApplication {
public:
    virtual ~SpreadsheetApplication() = default;
    // A new workbook whose active sheet is empty; the calls below work on that sheet.
    virtual void AddWorkbook() = 0;
    // How many rows the sheet holds.
    virtual int SheetRows() const = 0;
    // The cell holds `text` as text, never as a formula. Cells come row by row, each row
    // left to right.
    virtual void SetCellText(int row, int column, const QString& text) = 0;
    // Every column as wide as its longest text.
    virtual void FitColumns() = 0;
    // Shows the workbook, unsaved; from here on it belongs to the user.
    virtual void MakeVisible() = 0;
};

// The spreadsheet program. Start fails when none is installed.
class Spreadsheet {
public:
    virtual ~Spreadsheet() = default;
    virtual std::unique_ptr<SpreadsheetApplication> Start() = 0;
};

// LibreOffice Calc. "Installed" means `soffice` or `libreoffice` is on PATH. A workbook is
// written with libxlsxwriter to a private temporary file (a folder of the user's own, mode
// 0700; the file 0600), which Calc opens as a new untitled document. Calc gives no sign of
// having read the file, so workbooks older than ten minutes are removed when this object is
// made (at start-up) and whenever a workbook is added.
class CalcSpreadsheet final : public Spreadsheet {
public:
    // Starts `program` with `arguments`, outliving us; false when it cannot be started.
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;

    struct Options {
        QString tempRoot;  // where the private folder lives; empty: the system's temp folder
        Launcher launcher; // empty: QProcess::startDetached
    };

    CalcSpreadsheet();
    explicit CalcSpreadsheet(Options options);

    std::unique_ptr<SpreadsheetApplication> Start() override;

    // The private folder that holds the workbooks.
    QString WorkbookFolder() const { return folder_; }
    void RemoveStaleWorkbooks() const;

private:
    QString folder_;
    Launcher launcher_;
};

} // namespace fennaway
