// "Save Results As Excel File" on N ticked rows, timed from the click to the moment the
// spreadsheet program would be started (the launch is replaced, so nothing is shown), against
// libxlsxwriter writing the same cells to the same kind of file directly. Alternating runs;
// medians and ranges.
//
//   bench_spreadsheet [rows=100000] [repeats=9]

#include "export/SpreadsheetExport.h"
#include "platform/Spreadsheet.h"
#include "support/StandIns.h"
#include "ui/ListModel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace fennaway;
using Clock = std::chrono::steady_clock;

// Ends the whole benchmark with status 1, so a run that failed anywhere never reaches the printed
// timings.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "bench_spreadsheet: %s\n", what);
    std::exit(1);
}

// Rows as an extraction leaves them: per photo a FILE row, named tags, an empty row.
void FillResults(ListModel& model, int rows) {
    // Each entry is a tag name and its value; the UserComment value holds an '=', which CellTexts
    // later strips.
    static const char* const tags[][2] = {
        {"Make:", "Veyra Imaging"},     {"Model:", "Veyra Q1"},
        {"Orientation:", "1"},          {"XResolution:", "72"},
        {"YResolution:", "72"},         {"ResolutionUnit:", "2"},
        {"Software:", "Firmware 1.02"}, {"DateTime:", "2021:08:31 10:00:00"},
        {"ExifOffset:", "196"},         {"ExposureTime:", "1/250"},
        {"FNumber:", "f/2.8"},          {"ISOSpeedRatings:", "200"},
        {"UserComment:", "a=b"},        {"FocalLength:", "35 mm"},
    };
    // One photo spans 16 rows: the FILE row, the 14 tag rows, then an empty row. For example, row
    // 16 starts photo 1, and row 17 (k = 1) is its "Make:" row.
    constexpr int perPhoto = static_cast<int>(std::size(tags)) + 2;
    model.AddColumn(QStringLiteral("Tag"));
    model.AddColumn(QStringLiteral("Value"));
    for (int r = 0; r < rows; ++r) {
        const int k = r % perPhoto;
        int at = 0;
        if (k == 0) {
            at = model.AppendRow(QStringLiteral("FILE"));
            // The photo number is zero-padded to 5 decimal digits, so row 32 (photo 2) gets
            // IMG_00002.jpg.
            model.SetSubItem(at, 1,
                             QStringLiteral("/home/user/Photos/2021/IMG_%1.jpg")
                                 .arg(r / perPhoto, 5, 10, QChar(u'0')));
        } else if (k == perPhoto - 1) {
            at = model.AppendRow(QString());
        } else {
            at = model.AppendRow(QString::fromLatin1(tags[k - 1][0]));
            model.SetSubItem(at, 1, QString::fromLatin1(tags[k - 1][1]));
        }
        // Every row is ticked, so the export handles all of them.
        model.SetChecked(at, true);
    }
}

// The same cells, prepared beforehand: the reference writes strings and nothing else.
std::vector<std::string> CellTexts(const ListModel& model) {
    std::vector<std::string> cells;
    // Two cells per row, plus the header pair.
    cells.reserve(static_cast<std::size_t>(model.Size()) * 2 + 2);
    cells.push_back("Tag");
    cells.push_back("Value");
    for (int r = 0; r < model.Size(); ++r) {
        cells.push_back(model.Text(r).toStdString());
        // Every '=' is removed from the value, so "a=b" is written as "ab".
        cells.push_back(model.SubItem(r, 1).remove(QLatin1Char('=')).toStdString());
    }
    return cells;
}

// The timer starts before the workbook is created and stops after it is closed, so writing the
// file is counted.
double Direct(const std::vector<std::string>& cells, const QString& path) {
    const auto start = Clock::now();
    QByteArray name = QFile::encodeName(path);
    QByteArray tmpdir = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    // In constant-memory mode, libxlsxwriter flushes each row to a temporary file. Cells must
    // therefore arrive in row order, which the flat loop below keeps. The temporary files go
    // beside the output, inside the temporary folder.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    lxw_workbook* book = workbook_new_opt(name.constData(), &options);
    lxw_worksheet* sheet = book ? workbook_add_worksheet(book, nullptr) : nullptr;
    if (!sheet)
        Fail("libxlsxwriter could not make a workbook");
    std::size_t widths[2] = {0, 0};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The cells form a flat list of pairs: index 5 lands in row 2, column 1.
        const auto row = static_cast<lxw_row_t>(i / 2);
        const auto col = static_cast<lxw_col_t>(i % 2);
        if (worksheet_write_string(sheet, row, col, cells[i].c_str(), nullptr) != LXW_NO_ERROR)
            Fail("libxlsxwriter could not write a cell");
        // Tracks the longest text in each column. Each column is later set one character wider
        // than that.
        widths[col] = std::max(widths[col], cells[i].size());
    }
    for (lxw_col_t c = 0; c < 2; ++c)
        worksheet_set_column(sheet, c, c, static_cast<double>(widths[c]) + 1, nullptr);
    if (workbook_close(book) != LXW_NO_ERROR)
        Fail("libxlsxwriter could not write the workbook");
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Returns the upper middle value for an even count. main rejects repeats below 1, so the vector is
// never empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    // This must be set before QApplication is made, or the platform is already chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 9;
    // atoi gives 0 for text that is not a number, so such arguments also stop here.
    if (rows <= 0 || repeats <= 0)
        Fail("usage: bench_spreadsheet [rows=100000] [repeats=9]");

    // A stand-in `soffice` on PATH: installed as far as the export can tell; never started.
    QTemporaryDir work;
    if (!work.isValid() || !QDir(work.path()).mkpath(QStringLiteral("bin")))
        Fail("no temporary folder");
    QFile program(work.filePath(QStringLiteral("bin/soffice")));
    if (!program.open(QIODevice::WriteOnly))
        Fail("cannot write the stand-in soffice");
    program.write("#!/bin/sh\n");
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(work.filePath(QStringLiteral("bin"))));

    Clock::time_point shownAt;
    QString shownFile;
    CalcSpreadsheet calc(
        {.tempRoot = work.path(), .launcher = [&](const QString&, const QStringList& arguments) {
             shownAt = Clock::now();
             shownFile = arguments.last();
             return true;
         }});
    ListModel results(true);
    FillResults(results, rows);
    const std::vector<std::string> cells = CellTexts(results);
    fennaway::bench::StandIns services;
    SpreadsheetExport exportToSheet(services.Context(&calc), results);

    std::vector<double> exported, direct;
    qint64 exportBytes = 0, directBytes = 0;
    for (int i = 0; i < repeats; ++i) {
        shownFile.clear();
        const auto start = Clock::now();
        exportToSheet.Run();
        // An empty file name means the launcher was never called. Any box counts as a failure,
        // because CountingDialogs also counts error reports.
        if (shownFile.isEmpty() || services.dialogs.boxes != 0)
            Fail("the export did not reach the spreadsheet program");
        // The time is measured up to the launcher's call, not to the moment Run returns.
        exported.push_back(std::chrono::duration<double>(shownAt - start).count());
        // Only the last repeat's size is kept and printed.
        exportBytes = QFileInfo(shownFile).size();
        // Both files are removed so that each repeat starts from an empty folder.
        QFile::remove(shownFile);

        const QString path = work.filePath(QStringLiteral("direct.xlsx"));
        direct.push_back(Direct(cells, path));
        directBytes = QFileInfo(path).size();
        QFile::remove(path);
    }
    const auto show = [](const char* what, const std::vector<double>& v, qint64 bytes) {
        std::printf("%-28s median %.3f s  range %.3f..%.3f s  (%lld bytes)\n", what, Median(v),
                    *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()),
                    static_cast<long long>(bytes));
    };
    std::printf("%d ticked rows, %zu cells, %d repeats\n", rows, cells.size(), repeats);
    show("export to make-visible", exported, exportBytes);
    show("libxlsxwriter directly", direct, directBytes);
    // Above 1 means the export is slower than writing the cells directly.
    std::printf("ratio export/direct: %.2f\n", Median(exported) / Median(direct));
    return 0;
}
