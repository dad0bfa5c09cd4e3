// The workbook that "Save Results As Excel File" builds, read back by LibreOffice itself.
// Each LibreOffice start costs seconds: these tests run alone (see tests/CMakeLists.txt) and
// give LibreOffice a profile of its own, so no first-start dialog and no shared state.

#include "gui/WindowFixture.h"

#include "platform/Spreadsheet.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <vector>

namespace fennaway::testing {
namespace {

using Grid = std::vector<std::vector<QString>>;

// RFC 4180 fields: quoted fields may hold commas, doubled quotes and line breaks.
Grid ParseCsv(const QString& text) {
    // The parser keeps one field and one row in progress; a field is closed by a comma or newline
    // outside quotes, and a row is closed by a newline.
    Grid rows;
    std::vector<QString> row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote yields one literal quote and skips its partner, so
            // "a""b" reads as a"b.
            if (ch == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (ch == u'"') {
                // A lone quote only ends quoting and the field goes on, so "a"b reads as ab.
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u',') {
            row.push_back(field);
            field.clear();
        } else if (ch == u'\n') {
            row.push_back(field);
            field.clear();
            rows.push_back(row);
            row.clear();
        } else if (ch != u'\r') {
            field += ch;
        }
    }
    // A last row without a final newline is still kept, while text that ends in a newline adds no
    // empty row and empty text gives no rows.
    if (!field.isEmpty() || !row.empty()) {
        row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

class CalcRoundTripTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            GTEST_SKIP() << "unzip is not installed";
        ASSERT_TRUE(work.isValid());
        // The launcher opens nothing: it keeps its last argument as the workbook's path for Unzip
        // and ConvertToCsv, and reports success.
        calc = std::make_unique<CalcSpreadsheet>(CalcSpreadsheet::Options{
            .tempRoot = work.path(),
            .launcher = [this](const QString&, const QStringList& arguments) {
                shownFile = arguments.last();
                return true;
            }});
        mainWindow =
            std::make_unique<MainWindow>(programDir.path(), Services{.dialogs = &dialogs,
                                                                     .fileDialogs = &fileDialogs,
                                                                     .shell = &shell,
                                                                     .settings = &settings,
                                                                     .spreadsheet = calc.get()});
        mainWindow->setExitHandler([this] { ++exits; });
        mainWindow->load();
    }

    QByteArray Unzip(const QString& member) {
        QProcess unzip;
        // With -p, unzip writes the member to standard output; after a timeout the check fails but
        // whatever output there is still comes back.
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), shownFile, member});
        EXPECT_TRUE(unzip.waitForFinished(30000));
        return unzip.readAllStandardOutput();
    }

    // LibreOffice's own reading of the workbook, as UTF-8 CSV.
    Grid ConvertToCsv() {
        const QString out = work.filePath(QStringLiteral("csv"));
        QProcess office;
        office.setProcessChannelMode(QProcess::MergedChannels);
        // The profile path must be given as a file URL; the filter options must yield
        // comma-separated, double-quoted UTF-8 that ParseCsv can read.
        office.start(soffice, {QStringLiteral("-env:UserInstallation=") +
                                   QUrl::fromLocalFile(work.filePath("profile")).toString(),
                               QStringLiteral("--headless"), QStringLiteral("--norestore"),
                               QStringLiteral("--convert-to"),
                               QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
                               QStringLiteral("--outdir"), out, shownFile});
        // After a timeout the process is killed and reaped, and the empty grid makes the caller's
        // row-count assertion fail.
        if (!office.waitForFinished(240000)) {
            office.kill();
            office.waitForFinished();
            ADD_FAILURE() << "soffice did not finish within 240 s";
            return {};
        }
        // soffice names its output after the input's complete base name with a .csv suffix, placed
        // in the output folder.
        const QString csvPath = out + u'/' + QFileInfo(shownFile).completeBaseName() + ".csv";
        QFile csv(csvPath);
        if (!csv.open(QIODevice::ReadOnly)) {
            // Because stdout and stderr are merged, this holds everything soffice printed.
            ADD_FAILURE() << "no " << csvPath.toStdString()
                          << "; soffice said: " << office.readAll().toStdString();
            return {};
        }
        return ParseCsv(QString::fromUtf8(csv.readAll()));
    }

    QString soffice;
    QTemporaryDir work;
    std::unique_ptr<CalcSpreadsheet> calc;
    QString shownFile;
};

TEST_F(CalcRoundTripTest, CalcReadsEveryCellAsTextOnTheRowOfItsPosition) {
    struct Row {
        QString tag;
        QString value;
        bool checked;
    };
    const std::vector<Row> rows = {
        {"Make:", "Acme", true},
        {"Model:", "Beta", false},
        {"UserComment:", "a=b", true},
        {"", "", true},
        {"=1+1", "=SUM(A1:A3)", true},
        {"Equals:", "===", true},
        {"Number:", "007", true},
        {"", "", false},
        {QString::fromUtf8("Kommentar:"), QString::fromUtf8("Grüße, \"日本語\" 📷 a=b=c"), true},
        {"Artist:", "last, unticked", false},
    };
    // Each unchecked row comes back as an empty row, and the unchecked last row adds none. Every
    // '=' disappears from the value column but stays in the tag column: a=b becomes ab, ===
    // becomes empty, a=b=c becomes abc.
    const Grid expected = {
        {"Tag", "Value"}, {"Make:", "Acme"},
        {"", ""},         {"UserComment:", "ab"},
        {"", ""},         {"=1+1", "SUM(A1:A3)"},
        {"Equals:", ""},  {"Number:", "007"},
        {"", ""},         {"Kommentar:", QString::fromUtf8("Grüße, \"日本語\" 📷 abc")},
    };
    ListModel& m = mainWindow->resultsModel();
    for (const Row& row : rows) {
        const int r = m.AppendRow(row.tag);
        m.SetSubItem(r, 1, row.value);
        m.SetChecked(r, row.checked);
    }

    mainWindow->saveSpreadsheet();
    // The first message is only read when the assertion fails, that is, when there is one.
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
    ASSERT_FALSE(shownFile.isEmpty());

    // No cell is a formula: every cell holds its string in itself.
    const QString sheet = QString::fromUtf8(Unzip(QStringLiteral("xl/worksheets/sheet1.xml")));
    ASSERT_FALSE(sheet.isEmpty());
    // The pattern matches a formula element <f followed by a space, '>' or '/', and not longer
    // names that start with f.
    EXPECT_FALSE(sheet.contains(QRegularExpression(QStringLiteral("<f[ >/]"))))
        << sheet.toStdString();
    const auto cells = sheet.count(QRegularExpression(QStringLiteral("<c ")));
    // The count is 2 header cells, plus 2 each for Make, UserComment, =1+1, Number and Kommentar,
    // plus 1 for Equals, whose value is empty: 2+10+1 = 13.
    EXPECT_EQ(cells, 13); // an empty text makes no cell
    EXPECT_EQ(sheet.count(QStringLiteral("t=\"inlineStr\"")), cells) << sheet.toStdString();
    // Both columns fitted, the value column (its longest text 17 characters) wider.
    const QRegularExpression col(
        QStringLiteral("<col min=\"(\\d)\" max=\"\\d\" width=\"([0-9.]+)\""));
    std::vector<double> widths;
    for (auto it = col.globalMatch(sheet); it.hasNext();)
        widths.push_back(it.next().captured(2).toDouble());
    ASSERT_EQ(widths.size(), 2u) << sheet.toStdString();
    // The tag column's longest text, "UserComment:", has 12 characters.
    EXPECT_GT(widths[0], 12.0);
    EXPECT_GT(widths[1], 17.0);

    const Grid csv = ConvertToCsv();
    // Equal sizes also prove that no extra trailing row appears.
    ASSERT_EQ(csv.size(), expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE("sheet row " + std::to_string(r + 1));
        std::vector<QString> got = csv[r];
        // resize pads a short CSV row with empty fields and drops any beyond the second column.
        got.resize(2);
        EXPECT_EQ(got, expected[r]);
    }
}

} // namespace
} // namespace fennaway::testing
