// "Add All File(s) In Folder" on a real window with scripted boxes and picker.

#include "gui/FormFixture.h"

#include "platform/SubFolders.h"

#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace fennaway::testing {
namespace {

const QString kPrompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc "
    "files, etc.)");

class FolderScanTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        ASSERT_TRUE(tree.isValid());
        for (const char* file : {"a.jpg", "b.txt", "~c.jpg", "sub/d.JPG", "sub/deeper/e.jpg"})
            WriteFile(tree.filePath(file), {});
    }
    QStringList Rows() {
        QStringList rows;
        for (int i = 0; i < Form().FileListModel().RowCount(); ++i)
            rows << Form().FileListModel().Text(i);
        return rows;
    }
    QString Stored(const char* key) { return settings.Read(key, QStringLiteral("<unset>")); }
    QTemporaryDir tree;
};

TEST_F(FolderScanTest, PromptAndPickerCancelledAtEachPointKeepTheSettingsTheyShould) {
    Form1& w = LoadedForm();
    const QString root = tree.path();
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
    };
    QStringList rows;
    for (const Case& c : cases) {
        dialogs.inputCalls.clear();
        fileDialogs.folderCalls.clear();
        dialogs.Input(c.typed);
        if (c.preselected != "-")
            fileDialogs.folderResults.push_back(c.picked);
        QTest::mouseClick(w.PushButton(3), Qt::LeftButton);

        ASSERT_EQ(dialogs.inputCalls.size(), 1u);
        EXPECT_EQ(dialogs.inputCalls[0].prompt, kPrompt);
        EXPECT_EQ(dialogs.inputCalls[0].title, w.AppTitle());
        EXPECT_EQ(dialogs.inputCalls[0].initial, c.initial);
        if (c.preselected == "-") {
            EXPECT_TRUE(fileDialogs.folderCalls.empty());
        } else {
            ASSERT_EQ(fileDialogs.folderCalls.size(), 1u);
            EXPECT_EQ(fileDialogs.folderCalls[0].title, "Please select folder:");
            EXPECT_EQ(fileDialogs.folderCalls[0].filterOrPreselected, c.preselected);
        }
        EXPECT_EQ(Stored("Extension"), c.extension);
        EXPECT_EQ(Stored("LastFolder"), c.lastFolder);
        rows += c.rows;
        EXPECT_EQ(Rows(), rows);
        EXPECT_EQ(w.Pointer(), PointerState::Default);
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FolderScanTest, WhileScanningThePointerIsBusyAndClearListWaits) {
    Form1& w = LoadedForm();
    w.FileListModel().AppendRow("/before");
    dialogs.Input(QString("*"));
    fileDialogs.folderResults.push_back(tree.path());
    std::optional<PointerState> during;
    int rowsDuring = -1;
    QTimer::singleShot(0, &w, [&] {
        during = w.Pointer();
        w.PushButton7_Click();
        rowsDuring = w.FileListModel().RowCount();
    });
    w.PushButton3_Click();
    EXPECT_EQ(during, PointerState::Busy);
    EXPECT_EQ(rowsDuring, 1);
    EXPECT_EQ(Rows().size(), 5); // "/before", then a.jpg, b.txt, d.JPG, e.jpg
    EXPECT_EQ(w.Pointer(), PointerState::Default);
}

TEST_F(FolderScanTest, ClosingTheWindowStopsTheScan) {
    Form1& w = LoadedForm();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    dialogs.Input(QString("*"));
    fileDialogs.folderResults.push_back(tree.path());
    QTimer::singleShot(0, &w, [&] { w.close(); });
    w.PushButton3_Click();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(Rows(), QStringList());
}

TEST_F(FolderScanTest, AFailureInTheWalkIsReportedAsTheWalksOwnAndTheScanGoesOn) {
    Form1& w = LoadedForm();
    SetSubFolderListingHook([](const QString& folder) -> ListingFailure {
        if (folder.endsWith("/sub/"))
            throw std::runtime_error("Input/output error");
        return ListingFailure::None;
    });
    dialogs.Input(QString("jpg"));
    fileDialogs.folderResults.push_back(tree.path());
    w.PushButton3_Click();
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
    for (const char* file : {".hidden.jpg", "sub/b.jpg", "sub/.dot/f.jpg", "sub/~lock.jpg",
                             "z/y/x/deep.Jpg", "z/a.png"})
        WriteFile(tree.filePath(file), {});
    Form1& w = LoadedForm();
    for (const QString& extension : {QStringLiteral("jpg"), QStringLiteral("*")}) {
        SCOPED_TRACE(extension.toStdString());
        w.FileListModel().Clear();
        dialogs.Input(extension);
        fileDialogs.folderResults.push_back(tree.path());
        w.PushButton3_Click();

        QProcess command;
        command.start(QStringLiteral(FENNAWAY_BIN_DIR "/fennaway-extract"),
                      {QStringLiteral("-r"), QStringLiteral("--ext"), extension, tree.path()});
        ASSERT_TRUE(command.waitForFinished(60000));
        QStringList listed;
        for (const QByteArray& line : command.readAllStandardOutput().split('\n'))
            if (line.startsWith("FILE\t"))
                listed << QString::fromUtf8(line.mid(5));
        EXPECT_GT(listed.size(), 2);
        EXPECT_EQ(listed, Rows());
    }
}

} // namespace
} // namespace fennaway::testing
