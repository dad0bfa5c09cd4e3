// The LibreOffice port without starting LibreOffice: the launch is recorded, PATH points at a
// folder of our own.

#include "platform/Spreadsheet.h"

#include "support/QtApp.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <stdexcept>

namespace fennaway {
namespace {

// Each test runs with PATH holding only `bin`, so only the programs AddProgram writes can be
// found. The launcher never starts anything: it records each launch and returns `launchSucceeds`.
class SpreadsheetPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::EnsureQApplication();
        ASSERT_TRUE(bin.isValid() && temp.isValid());
        savedPath = qgetenv("PATH");
        // PATH is process-wide, so TearDown puts the saved value back for the tests that follow.
        qputenv("PATH", bin.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("PATH", savedPath); }

    // Writes a script that exits 0 and makes it owner-executable, so a PATH search finds it as a
    // program. Returns its full path, so a test can compare it with the recorded launch.
    QString AddProgram(const QString& name) {
        const QString path = bin.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Each call builds a new CalcSpreadsheet with `temp` as its temporary root. Every one of them
    // records into the same `launches`, so counts add up across calls within a test.
    CalcSpreadsheet Calc() {
        return CalcSpreadsheet(
            {.tempRoot = temp.path(),
             .launcher = [this](const QString& program, const QStringList& args) {
                 launches.push_back({program, args});
                 return launchSucceeds;
             }});
    }

    // QDir::Hidden makes a workbook whose name starts with a dot count as well.
    QStringList Workbooks(const QString& folder) const {
        return QDir(folder).entryList({QStringLiteral("*.xlsx")}, QDir::Files | QDir::Hidden);
    }

    // Masking with 07777 keeps only the permission bits and drops the file-type bits, so a private
    // folder reads 0700 whatever kind of file it is.
    static int Mode(const QString& path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return static_cast<int>(st.st_mode & 07777);
    }

    // Moves the modification time back from now. For example, 11 * 60 makes a file 660 seconds
    // old, past the ten minutes the cleanup test relies on.
    static void Age(const QString& path, int seconds) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                                     QFileDevice::FileModificationTime));
    }

    QTemporaryDir bin;
    QTemporaryDir temp;
    QByteArray savedPath;
    // One entry per launch, in call order: the program path and its arguments.
    std::vector<std::pair<QString, QStringList>> launches;
    bool launchSucceeds = true;
};

// With `bin` still empty, Start throws. With libreoffice alone, libreoffice is launched. Once
// soffice is there too, soffice is chosen over it.
TEST_F(SpreadsheetPortTest, InstalledMeansSofficeOrLibreofficeOnPath) {
    EXPECT_THROW(Calc().Start(), std::runtime_error);

    const QString libreoffice = AddProgram(QStringLiteral("libreoffice"));
    auto app = Calc().Start();
    ASSERT_TRUE(app);
    // 1048576 rows is 2^20.
    EXPECT_EQ(app->SheetRows(), 1048576);
    app->AddWorkbook();
    app->MakeVisible();
    // By this point exactly one launch has been recorded, and it names the script AddProgram
    // wrote.
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].first, libreoffice);

    const QString soffice = AddProgram(QStringLiteral("soffice"));
    app = Calc().Start();
    app->AddWorkbook();
    app->MakeVisible();
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[1].first, soffice);
}

TEST_F(SpreadsheetPortTest, WorkbookIsAPrivateFileOpenedAsANewDocument) {
    AddProgram(QStringLiteral("soffice"));
    CalcSpreadsheet calc = Calc();
    auto app = calc.Start();
    app->AddWorkbook();
    app->SetCellText(1, 1, QStringLiteral("Tag"));
    app->FitColumns();
    app->MakeVisible();

    const QString folder = calc.WorkbookFolder();
    // The workbook folder must be 0700 and the file 0600. The file must start with "PK", the zip
    // signature that an xlsx file carries.
    EXPECT_EQ(Mode(folder), 0700);
    const QStringList files = Workbooks(folder);
    ASSERT_EQ(files.size(), 1);
    const QString file = QDir(folder).filePath(files[0]);
    EXPECT_EQ(Mode(file), 0600);
    QFile zip(file);
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    EXPECT_EQ(zip.read(2), QByteArray("PK"));
    ASSERT_EQ(launches.size(), 1u);
    // Calc is started with --calc and -n, followed by the workbook's full path.
    EXPECT_EQ(launches[0].second, (QStringList{"--calc", "-n", file}));
    // Dropping the app must not delete the file that was handed to Calc.
    app.reset();
    EXPECT_TRUE(QFileInfo::exists(file)) << "Calc reads it after we let go";
}

// Each way a workbook ends: nothing left on disk but what Calc is given, no descriptor open.
TEST_F(SpreadsheetPortTest, EveryWorkbookLeavesOnlyTheFileCalcIsGiven) {
    AddProgram(QStringLiteral("soffice"));
    CalcSpreadsheet calc = Calc();
    // Counts the entries of /proc/self/fd. An equal count before and after a case shows that no
    // descriptor was left open.
    const auto openDescriptors = [] {
        return QDir(QStringLiteral("/proc/self/fd"))
            .entryList(QDir::AllEntries | QDir::System)
            .size();
    };
    struct Case {
        const char* name;
        bool withCell;
        bool show;
        bool launches;
        int filesLeft;
    };
    // A file is left only when the workbook is shown and the launch succeeds. A failed launch
    // leaves nothing behind either.
    const Case cases[] = {
        {"dropped with cells", true, false, true, 0}, {"dropped empty", false, false, true, 0},
        {"shown empty", false, true, true, 1},        {"shown with cells", true, true, true, 1},
        {"launch fails", true, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the workbooks of earlier cases, so `filesLeft` counts only this case's file.
        for (const QString& name : Workbooks(calc.WorkbookFolder()))
            QFile::remove(QDir(calc.WorkbookFolder()).filePath(name));
        const auto before = openDescriptors();
        launchSucceeds = c.launches;
        {
            // The app lives only inside this block, so its cleanup has run before the checks
            // below.
            auto app = calc.Start();
            app->AddWorkbook();
            if (c.withCell)
                app->SetCellText(1, 1, QStringLiteral("Tag"));
            if (c.show && c.launches) {
                app->MakeVisible();
            } else if (c.show) {
                // When the recorded launch returns false, MakeVisible throws.
                EXPECT_THROW(app->MakeVisible(), std::runtime_error);
            }
        }
        EXPECT_EQ(Workbooks(calc.WorkbookFolder()).size(), c.filesLeft);
        EXPECT_EQ(openDescriptors(), before);
    }
}

TEST_F(SpreadsheetPortTest, WorkbooksOlderThanTenMinutesGoAtStartUpAndAtTheNextWorkbook) {
    AddProgram(QStringLiteral("soffice"));
    const QString folder = Calc().WorkbookFolder();
    ASSERT_TRUE(QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const auto make = [&](const QString& name, int age) {
        const QString path = QDir(folder).filePath(name);
        QFile(path).open(QIODevice::WriteOnly);
        Age(path, age);
    };
    // At 660 seconds the old workbook is past ten minutes and the new one, at 540, is not. Files
    // without the "workbook-" prefix stay whatever their age.
    make(QStringLiteral("workbook-old.xlsx"), 11 * 60);
    make(QStringLiteral("workbook-new.xlsx"), 9 * 60);
    make(QStringLiteral("other-old.xlsx"), 11 * 60); // not one of ours

    CalcSpreadsheet calc = Calc(); // start-up
    EXPECT_EQ(Workbooks(folder), (QStringList{"other-old.xlsx", "workbook-new.xlsx"}));

    // Once workbook-new is aged past ten minutes, AddWorkbook removes it while writing its own
    // file, leaving two.
    Age(QDir(folder).filePath(QStringLiteral("workbook-new.xlsx")), 11 * 60);
    auto app = calc.Start();
    app->AddWorkbook();
    const QStringList left = Workbooks(folder);
    EXPECT_FALSE(left.contains(QStringLiteral("workbook-new.xlsx")));
    EXPECT_EQ(left.size(), 2); // the other file and the workbook just added
}

TEST_F(SpreadsheetPortTest, AFolderOthersCanEnterOrNoFolderAtAllRefusesTheWorkbook) {
    AddProgram(QStringLiteral("soffice"));
    {
        const QString folder = Calc().WorkbookFolder();
        ASSERT_TRUE(QDir().mkdir(folder));
        // A folder opened to everyone with mode 0777 makes both AddWorkbook and SetCellText throw.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        const QString old = QDir(folder).filePath(QStringLiteral("workbook-x.xlsx"));
        QFile(old).open(QIODevice::WriteOnly);
        Age(old, 3600);
        auto app = Calc().Start();
        EXPECT_THROW(app->AddWorkbook(), std::runtime_error);
        EXPECT_THROW(app->SetCellText(1, 1, QStringLiteral("Tag")), std::runtime_error);
        EXPECT_TRUE(QFileInfo::exists(old)) << "a folder that is not private is left alone";
    }
    {
        // A plain file sits where the temporary root should be, so no workbook folder can be made
        // under it and AddWorkbook throws.
        QFile blocker(temp.filePath(QStringLiteral("root")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        CalcSpreadsheet calc({.tempRoot = blocker.fileName(), .launcher = {}});
        auto app = calc.Start();
        EXPECT_THROW(app->AddWorkbook(), std::runtime_error);
    }
}

} // namespace
} // namespace fennaway
