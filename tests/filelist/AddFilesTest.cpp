/*
 * Tests AddSelectedFiles, which asks the file dialog for files, turns its answer into paths and
 * appends them to a ListModel. When the selection is too large or the dialog throws, it shows a
 * message box instead. The fixture builds the context from a FeatureKit: its file dialogs hand out
 * queued answers and record each open call, and its message dialogs record each box shown.
 */
#include "filelist/AddFiles.h"

#include "support/FeatureKit.h"
#include "support/ListRows.h"
#include "support/QtApp.h"
#include "ui/GuardedOperation.h"
#include "ui/ListModel.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace fennaway::testing {
namespace {

// OpenFiles throws, so the box comes from AddSelectedFiles' own error handling.
class ThrowingFileDialogs final : public FileDialogs {
public:
    QString OpenFiles(const QString&, const QString&) override {
        throw std::runtime_error("Dialog failed");
    }
    QString SaveFile(const QString&, const QString&) override { return {}; }
    QString PickFolder(const QString&, const QString&) override { return {}; }
};

class AddFilesTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureQApplication(); }

    QStringList Rows() const { return ListTexts(list); }

    // The list is passed in directly, so Rows() sees exactly what AddSelectedFiles appended.
    void Add(FileDialogs& fd) { AddSelectedFiles(kit.Context(nullptr, &fd), list); }
    void Add() { Add(fileDialogs); }

    FeatureKit kit;
    FakeDialogs& dialogs = kit.dialogs;
    FakeFileDialogs& fileDialogs = kit.fileDialogs;
    ListModel list{false};
};

TEST_F(AddFilesTest, AppendsWhatTheDialogReturns) {
    struct Case {
        const char* name;
        QString classic;
        QStringList rows;
    };
    // The multi-select answer is a folder followed by names, separated by NUL characters.
    // "/photos", NUL, "b.jpg", NUL, "a.jpg" gives "/photos/b.jpg" then "/photos/a.jpg", in the
    // dialog's order and unsorted. A single path has no NUL and keeps its "//". The root "/" gains
    // no second slash. An empty answer adds nothing and shows no box.
    const QString nul(QChar(u'\0'));
    const Case cases[] = {
        // One file is listed exactly as the dialog gives it.
        {"one file", "/photos//a.jpg", {"/photos//a.jpg"}},
        {"several",
         "/photos" + nul + "b.jpg" + nul + "a.jpg" + nul + "c.jpg",
         {"/photos/b.jpg", "/photos/a.jpg", "/photos/c.jpg"}},
        {"root folder", "/" + nul + "a.jpg" + nul + "b.jpg", {"/a.jpg", "/b.jpg"}},
        {"cancelled", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty list, so its rows are checked on their own.
        list.Clear();
        fileDialogs.OpenResult(c.classic);
        Add();
        EXPECT_EQ(Rows(), c.rows);
    }
    EXPECT_TRUE(dialogs.messages.empty());
    ASSERT_FALSE(fileDialogs.openCalls.empty());
    EXPECT_EQ(fileDialogs.openCalls[0].title, "Add File(s) - Hold Ctrl to select multiple files");
    EXPECT_EQ(fileDialogs.openCalls[0].filterOrPreselected, "All Files (*.*)|*.*|");
}

TEST_F(AddFilesTest, TheSameFileTwiceIsListedTwice) {
    // One answer is queued for each Add. Identical paths are not merged.
    fileDialogs.SelectFiles({"/p/a.jpg"}).SelectFiles({"/p/a.jpg"});
    Add();
    Add();
    EXPECT_EQ(Rows(), QStringList({"/p/a.jpg", "/p/a.jpg"}));
}

TEST_F(AddFilesTest, TooManyFilesAreRefusedWithAMessage) {
    QStringList paths;
    // The 700 long names are refused all together: the list stays empty rather than taking a part
    // of them.
    for (int i = 0; i < 700; ++i)
        paths << QStringLiteral("/photos/a-rather-long-file-name-for-a-photo-%1.jpg").arg(i);
    fileDialogs.SelectFiles(paths);
    Add();
    EXPECT_TRUE(Rows().isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "You've selected too many files to add.\r\rPlease try "
                                        "adding via the \"Add All\" button.");
    EXPECT_EQ(dialogs.messages[0].title, "Fennaway");
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::None);
}

TEST_F(AddFilesTest, ADialogFailureGoesToTheErrorBox) {
    ThrowingFileDialogs broken;
    Add(broken);
    EXPECT_TRUE(Rows().isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "Application Error");
    // The box text is the exception's message, then CRLF, a location line, and two CRs.
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(
        "Dialog failed\r\nin Fennaway2021/08/31.Form1.PushButton4_Click at line 108\r\r"));
}

} // namespace
} // namespace fennaway::testing
