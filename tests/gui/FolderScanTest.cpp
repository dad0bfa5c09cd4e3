// "Add All File(s) In Folder" on a real window with scripted boxes and picker.

#include "gui/WindowFixture.h"

#include "platform/posix/SubFolders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fennaway::testing {
namespace {

// The exact prompt text; its line breaks are bare carriage returns.
const QString kPrompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc "
    "files, etc.)");

// Five files; none of the expected rows below includes "~c.jpg", and "sub/d.JPG" shows how the
// extension's case is matched.
class FolderScanTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        ASSERT_TRUE(tree.isValid());
        for (const char* file : {"a.jpg", "b.txt", "~c.jpg", "sub/d.JPG", "sub/deeper/e.jpg"})
            WriteFile(tree.filePath(file), {});
    }
    // Tells a setting that was never stored, shown as "<unset>", from one stored with an empty
    // value.
    QString Stored(SettingKey key, const QString& value) {
        return settings.IsStored(key) ? value : QStringLiteral("<unset>");
    }
    QTemporaryDir tree;
};

TEST_F(FolderScanTest, PromptAndPickerCancelledAtEachPointKeepTheSettingsTheyShould) {
    MainWindow& w = LoadedWindow();
    const QString root = tree.path();
    // Cases run in order on one window. Cancelling or typing nothing stores nothing and opens no
    // picker. "JPG" is stored before the picker, whose cancel leaves LastFolder unset, and the
    // next prompt offers "JPG". "jpg" with root picked lists three files whatever their case,
    // without "~c.jpg"; "txt" gets root preselected and its cancel keeps it; "*.JPG" lists the
    // same three and "*.*" adds b.txt.
    struct Case {
        std::optional<QString> typed;
        QString picked; // "" cancels the picker
        QString initial;
        QString preselected; // "-" when the picker must not open
        QString extension, lastFolder;
        QStringList rows;
    } const cases[] = {
        {std::nullopt, "", "*", "-", "<unset>", "<unset>", {}},
        {QString(""), "", "*", "-", "<unset>", "<unset>", {}},
        // Stored before the picker opens, so it survives a cancelled picker.
        {QString("JPG"), "", "*", "", "JPG", "<unset>", {}},
        {QString("jpg"),
         root,
         "JPG",
         "",
         "jpg",
         root,
         {root + "/a.jpg", root + "/sub/d.JPG", root + "/sub/deeper/e.jpg"}},
        {QString("txt"), "", "jpg", root, "txt", root, {}},
        // What is typed names an extension; it is stored as typed.
        {QString("*.JPG"),
         root,
         "txt",
         root,
         "*.JPG",
         root,
         {root + "/a.jpg", root + "/sub/d.JPG", root + "/sub/deeper/e.jpg"}},
        {QString("*.*"),
         root,
         "*.JPG",
         root,
         "*.*",
         root,
         {root + "/a.jpg", root + "/b.txt", root + "/sub/d.JPG", root + "/sub/deeper/e.jpg"}},
    };
    QStringList rows;
    for (const Case& c : cases) {
        dialogs.inputCalls.clear();
        fileDialogs.folderCalls.clear();
        dialogs.Input(c.typed);
        // A picker answer is queued only for cases where the picker must open.
        if (c.preselected != "-")
            fileDialogs.folderResults.push_back(c.picked);
        QTest::mouseClick(w.button(MainWindow::Button::AddFolder), Qt::LeftButton);

        ASSERT_EQ(dialogs.inputCalls.size(), 1u);
        EXPECT_EQ(dialogs.inputCalls[0].prompt, kPrompt);
        EXPECT_EQ(dialogs.inputCalls[0].title, w.appTitle());
        EXPECT_EQ(dialogs.inputCalls[0].initial, c.initial);
        if (c.preselected == "-") {
            EXPECT_TRUE(fileDialogs.folderCalls.empty());
        } else {
            ASSERT_EQ(fileDialogs.folderCalls.size(), 1u);
            EXPECT_EQ(fileDialogs.folderCalls[0].title, "Please select folder:");
            EXPECT_EQ(fileDialogs.folderCalls[0].filterOrPreselected, c.preselected);
        }
        EXPECT_EQ(Stored(SettingKey::Extension, settings.Extension()), c.extension);
        EXPECT_EQ(Stored(SettingKey::LastFolder, settings.LastFolder()), c.lastFolder);
        // The list is never cleared between cases, so the expected rows pile up in case order.
        rows += c.rows;
        EXPECT_EQ(Rows(), rows);
        // Whether the case was cancelled or not, the pointer is back to normal afterwards.
        EXPECT_EQ(w.Pointer(), PointerState::Default);
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FolderScanTest, WhileScanningThePointerIsBusyAndClearListWaits) {
    MainWindow& w = LoadedWindow();
    w.fileModel().AppendRow("/before");
    dialogs.Input(QString("*"));
    fileDialogs.folderResults.push_back(tree.path());
    std::optional<PointerState> during;
    int rowsDuring = -1;
    // Runs inside the scan's event loop: the pointer is busy there, and a clear asked for then
    // still leaves the one row already present.
    QTimer::singleShot(0, &w, [&] {
        during = w.Pointer();
        w.clearList();
        rowsDuring = w.fileModel().Size();
    });
    w.addFolder();
    EXPECT_EQ(during, PointerState::Busy);
    EXPECT_EQ(rowsDuring, 1);
    EXPECT_EQ(Rows().size(), 5); // "/before", then a.jpg, b.txt, d.JPG, e.jpg
    EXPECT_EQ(w.Pointer(), PointerState::Default);
}

TEST_F(FolderScanTest, RowsAddedDuringTheScanComeBeforeTheScansRowsWhichStayOneBlock) {
    MainWindow& w = LoadedWindow();
    // Twenty more files under sub, so "jpg" gives 23 scan rows: a.jpg, sub/d.JPG, sub/deeper/e.jpg
    // and these.
    for (int i = 0; i < 20; ++i)
        WriteFile(tree.filePath(QStringLiteral("sub/many%1.jpg").arg(i)), {});
    dialogs.Input(QString("jpg"));
    fileDialogs.folderResults.push_back(tree.path());
    // Another source adds a row at every turn of the event loop while the scan runs.
    QTimer other;
    other.setInterval(0);
    int added = 0;
    QObject::connect(&other, &QTimer::timeout, &w,
                     [&] { w.fileModel().AppendRow(QStringLiteral("/other%1").arg(added++)); });
    other.start();
    w.addFolder();
    other.stop();
    // At least one row must come in during the scan, or the order checks below prove nothing.
    ASSERT_GT(added, 0);
    const QStringList rows = Rows();
    // Every row from the other source sits at the front in the order added; the rest holds exactly
    // the scan's 23 rows with none of the others mixed in.
    for (int i = 0; i < added; ++i)
        EXPECT_EQ(rows[i], QStringLiteral("/other%1").arg(i));
    EXPECT_EQ(rows.mid(added).size(), 23);
    EXPECT_EQ(rows.mid(added).filter("/other").size(), 0);
}

TEST_F(FolderScanTest, ClosingTheWindowStopsTheScan) {
    MainWindow& w = LoadedWindow();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    dialogs.Input(QString("*"));
    fileDialogs.folderResults.push_back(tree.path());
    // Closing from inside the scan's loop ends the program once and leaves no scan row behind.
    QTimer::singleShot(0, &w, [&] { w.close(); });
    w.addFolder();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(Rows(), QStringList());
}

TEST_F(FolderScanTest, AFailureInTheWalkIsReportedAsTheWalksOwnAndTheScanGoesOn) {
    MainWindow& w = LoadedWindow();
    // Only the listing of folders ending in "/sub/" fails; the root and "sub/deeper/" itself are
    // listed normally, but "deeper" is never reached.
    SetSubFolderListingHook([](const std::string& folder) -> ListingFailure {
        if (folder.ends_with("/sub/"))
            throw std::runtime_error("Input/output error");
        return ListingFailure::None;
    });
    dialogs.Input(QString("jpg"));
    fileDialogs.folderResults.push_back(tree.path());
    w.addFolder();
    SetSubFolderListingHook({});
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "Application Error");
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(
        "Input/output error\r\nin Lathwick2021/08/31.AddFolder.GetSubDirectories2016 at line "
        "118\r\r"))
        << qPrintable(dialogs.messages[0].text);
    // The failing folder keeps its own files; what lies below it was not found.
    EXPECT_EQ(Rows(), QStringList({tree.filePath("a.jpg"), tree.filePath("sub/d.JPG")}));
    EXPECT_EQ(w.Pointer(), PointerState::Default);
}

} // namespace
} // namespace fennaway::testing

namespace fennaway::testing {
namespace {

// fennaway-extract -r walks a tree exactly as the button does: the same files, in the same
// order, for one extension and for all.
TEST_F(FolderScanTest, CommandLineWalkListsWhatTheWindowLists) {
    // Names a walk could treat differently: hidden files and folders, tilde names, mixed case,
    // "sub" beside "Sub", non-ASCII UTF-8 names and a tilde inside a name.
    for (const char* file :
         {".hidden.jpg", "sub/b.jpg", "sub/.dot/f.jpg", "sub/~lock.jpg", "z/y/x/deep.Jpg",
          "z/a.png", "Sub/B.JPG", "\xC3\xA9t\xC3\xA9.jpg", "\xC3\x89T\xC3\x89.jpg", "IMG~1.jpg"})
        WriteFile(tree.filePath(file), {});
    MainWindow& w = LoadedWindow();
    // Five spellings of the extension, bare, dotted, wildcarded and upper case, each handed to the
    // window and the command as the same text.
    for (const QString& extension :
         {QStringLiteral("jpg"), QStringLiteral("*"), QStringLiteral(".jpg"),
          QStringLiteral("*.JPG"), QStringLiteral("*.*")}) {
        SCOPED_TRACE(extension.toStdString());
        // Cleared each pass so the list holds only this spelling's rows.
        w.fileModel().Clear();
        dialogs.Input(extension);
        fileDialogs.folderResults.push_back(tree.path());
        w.addFolder();

        QProcess command;
        command.start(QStringLiteral(FENNAWAY_BIN_DIR "/fennaway-extract"),
                      {QStringLiteral("-r"), QStringLiteral("--ext"), extension, tree.path()});
        ASSERT_TRUE(command.waitForFinished(60000));
        QStringList listed;
        // Only lines starting with "FILE" and a tab name files; mid(5) drops that five-byte
        // prefix.
        for (const QByteArray& line : command.readAllStandardOutput().split('\n'))
            if (line.startsWith("FILE\t"))
                listed << QString::fromUtf8(line.mid(5));
        // Keeps both sides from agreeing by listing nothing or next to nothing.
        EXPECT_GT(listed.size(), 2);
        EXPECT_EQ(listed, Rows());
    }
}

} // namespace
} // namespace fennaway::testing

namespace fennaway::testing {
namespace {

// Waits up to a minute for the command, hands back its standard error through `errors` and returns
// its standard output.
QByteArray LinesOf(QProcess& command, QByteArray* errors) {
    EXPECT_TRUE(command.waitForFinished(60000));
    *errors = command.readAllStandardError();
    return command.readAllStandardOutput();
}

// A folder given as a relative path lists what the window lists for the same folder, also
// where the 260-character limit falls; a folder whose path is not UTF-8 is an error, not an
// empty success.
TEST_F(FolderScanTest, CommandLineWalkCountsTheLimitFromTheAbsolutePathAndRefusesNonUtf8) {
    // Each level adds "/" and 30 copies of the next letter, 31 characters, with its own f.jpg,
    // until the deepest folder's absolute path reaches 320 characters or more.
    QString relative = "deep";
    QStringList made;
    while (tree.filePath(relative).size() < 320) {
        // The first level is 30 'a's, the second 30 'b's, so no two levels share a name.
        relative += "/" + QString(30, QChar(static_cast<char16_t>(u'a' + made.size())));
        made << relative + "/f.jpg";
    }
    for (const QString& file : made)
        WriteFile(tree.filePath(file), {});
    MainWindow& w = LoadedWindow();
    w.fileModel().Clear();
    dialogs.Input(QString("jpg"));
    fileDialogs.folderResults.push_back(tree.filePath("deep"));
    w.addFolder();
    // The window must leave some deep files out, so the tree really crosses the limit rather than
    // coming close.
    ASSERT_LT(Rows().size(), made.size()) << "the tree reaches past the limit";

    // Both forms are relative to the tree, the command's working directory; to cut at the window's
    // depth the command must count the limit from the absolute path.
    for (const QString& given : {QStringLiteral("deep"), QStringLiteral("./deep/")}) {
        QProcess command;
        command.setWorkingDirectory(tree.path());
        command.start(
            QStringLiteral(FENNAWAY_BIN_DIR "/fennaway-extract"),
            {QStringLiteral("-r"), QStringLiteral("--ext"), QStringLiteral("jpg"), given});
        QByteArray errors;
        QStringList listed;
        for (const QByteArray& line : LinesOf(command, &errors).split('\n'))
            if (line.startsWith("FILE\t"))
                listed << tree.path() + "/" + QDir::cleanPath(QString::fromUtf8(line.mid(5)));
        EXPECT_EQ(listed, Rows()) << qPrintable(given);
    }

    const QByteArray bad = QFile::encodeName(tree.path()) + "/caf\xe9"
                                                            "dir";
    ASSERT_EQ(::mkdir(bad.constData(), 0755), 0);
    ::close(::open((bad + "/a.jpg").constData(), O_CREAT | O_WRONLY, 0644));
    // QProcess passes arguments as text: a shell turns the name's byte back into a byte.
    QProcess command;
    command.setProgram(QStringLiteral("/bin/sh"));
    // $0 is the program and $1 the tree path; printf's octal escape writes the raw byte, and exec
    // makes the command's exit code the shell's own.
    command.setArguments({QStringLiteral("-c"),
                          QStringLiteral("exec \"$0\" -r \"$(printf '%s/caf\\351dir' \"$1\")\""),
                          QStringLiteral(FENNAWAY_BIN_DIR "/fennaway-extract"), tree.path()});
    command.start();
    QByteArray errors;
    const QByteArray out = LinesOf(command, &errors);
    // Exit code 1, nothing on standard output and an error naming the folder: a refusal, not an
    // empty listing.
    EXPECT_EQ(command.exitCode(), 1);
    EXPECT_EQ(out, QByteArray());
    EXPECT_TRUE(errors.contains("caf\xe9"
                                "dir: ") &&
                errors.contains("not valid UTF-8"))
        << errors.constData();
    ::unlink((bad + "/a.jpg").constData());
    ::rmdir(bad.constData());
}

} // namespace
} // namespace fennaway::testing
