/*
 * Tests the sample-files feature. RecordSampleList stores the program's Samples listing in
 * Settings in scrambled form. LoadSampleFiles reads that listing back, appends the files that
 * still exist and are not already listed, then asks whether to open the folder and opens it
 * through the shell on Yes. SetUp writes three one-byte samples into a temporary program folder,
 * and Load points the kit at that folder before each call. Nothing is listed unless
 * RecordSampleList ran first.
 */
#include "filelist/SampleFiles.h"

#include "platform/Yield.h"
#include "support/FeatureKit.h"
#include "support/ListRows.h"
#include "support/QtApp.h"
#include "support/ScratchFiles.h"
#include "ui/ListModel.h"
#include "ui/Settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fennaway::testing {
namespace {

const QString kQuestion =
    QStringLiteral("Would you like this software to open the folder where these sample files "
                   "are stored (so that you can view them before working with them)?");

class SampleFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQApplication();
        for (const char* name : {"one.jpg", "two.jpg", "three.jpg"})
            WriteFile(Sample(name), "x");
    }

    QString Sample(const QString& name) const { return program.filePath("Samples/" + name); }

    // programFolder is set on every call, so the context always looks in the temporary folder.
    void Load() {
        kit.programFolder = program.path();
        LoadSampleFiles(kit.Context(), list);
    }

    QStringList Rows() const { return ListTexts(list); }

    ScratchSettings settingsDir;
    QTemporaryDir program;
    FeatureKit kit;
    Settings& settings = kit.settings;
    ListModel list{false};
    FakeDialogs& dialogs = kit.dialogs;
    FakeShell& shell = kit.shell;
};

TEST_F(SampleFilesTest, LoadsTheRecordedSamplesOnceAndAsksEachTime) {
    RecordSampleList(program.path(), settings);
    // "ONE.jpg" differs from "one.jpg" only in letter case. Both stay listed, which shows
    // duplicates are matched on the exact text.
    list.AppendRow(Sample("ONE.jpg")); // another letter case is another text
    Load();
    // The second Load appends nothing new but still asks, which gives two boxes.
    Load();
    QStringList expected{Sample("ONE.jpg"), Sample("one.jpg"), Sample("three.jpg"),
                         Sample("two.jpg")};
    EXPECT_EQ(Rows(), expected);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    for (const MessageCall& m : dialogs.messages) {
        EXPECT_EQ(m.text, kQuestion);
        EXPECT_EQ(m.title, "Fennaway");
        EXPECT_EQ(m.buttons, MessageButtons::YesNo);
        EXPECT_EQ(m.icon, MessageIcon::None);
    }
    EXPECT_TRUE(shell.openedFolders.empty()); // answered No
}

TEST_F(SampleFilesTest, SkipsDeletedSamplesAndOpensTheFolderOnYes) {
    RecordSampleList(program.path(), settings);
    // Deleted after recording: the stored listing still names it, and Load skips it.
    QFile::remove(Sample("two.jpg"));
    dialogs.Answer(MessageAnswer::Yes);
    Load();
    EXPECT_EQ(Rows(), QStringList({Sample("one.jpg"), Sample("three.jpg")}));
    EXPECT_TRUE(dialogs.messages.size() == 1u && dialogs.messages[0].text == kQuestion);
    ASSERT_EQ(shell.openedFolders.size(), 1u);
    // canonicalPath resolves symlinks in the temporary path before comparing the folders.
    EXPECT_EQ(QDir(shell.openedFolders[0]).canonicalPath(),
              QDir(program.filePath("Samples")).canonicalPath());
}

TEST_F(SampleFilesTest, NothingRecordedLoadsNothingButStillAsks) {
    // No RecordSampleList call here, so nothing is stored to load.
    Load();
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(SampleFilesTest, TheStoredListIsScrambledAndRoundTrips) {
    RecordSampleList(program.path(), settings);
    const QString stored = settings.Snapshot();
    // The plain form is the sample paths in name order, joined by '|'.
    const QString plain = Sample("one.jpg") + "|" + Sample("three.jpg") + "|" + Sample("two.jpg");
    // Scrambling maps each UTF-8 byte to one character between 1 and 255. So the length equals the
    // byte count and no zero character appears.
    EXPECT_EQ(stored.size(), plain.toUtf8().size());
    EXPECT_NE(stored, plain);
    for (const QChar c : stored)
        EXPECT_TRUE(c.unicode() >= 1 && c.unicode() <= 255);
    EXPECT_EQ(UnscrambleSampleList(stored), plain);

    // Names beyond Latin-1 survive through their UTF-8 bytes.
    const QString wide = QStringLiteral("/photos/caf\u00e9/\u6771\u4eac.jpg");
    EXPECT_EQ(UnscrambleSampleList(ScrambleSampleList(wide)), wide);
}

TEST_F(SampleFilesTest, AnEmptySamplesFolderStoresTheEmptyText) {
    // With the Samples folder gone, recording finds nothing. An empty text is stored anyway, so
    // "recorded, but empty" stays distinct from "never recorded".
    QDir(program.filePath("Samples")).removeRecursively();
    RecordSampleList(program.path(), settings);
    EXPECT_TRUE(settings.IsStored(SettingKey::Snapshot));
    EXPECT_EQ(settings.Snapshot(), "");
}

} // namespace
} // namespace fennaway::testing
