#include "ui/Settings.h"

#include "support/QtApp.h"
#include "support/ScratchFiles.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fennaway {
namespace {

// Every test stores into its own temporary folder, never into the user's settings.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::EnsureQApplication();
        ASSERT_TRUE(folder_.IsValid());
    }
    QString StoreFile() const { return folder_.FilePath("Ardentine.conf"); }

private:
    testing::ScratchSettings folder_;
};

TEST_F(SettingsTest, EveryEightBitCharacterSurvivesTheRoundTrip) {
    QString all;
    for (int c = 1; c <= 255; ++c) {
        all += QChar(c);
    }
    Settings().Write("Snapshot", all);
    EXPECT_EQ(Settings().Read("Snapshot", ""), all);

    // Alone, and at the start and end of a value, where a format would trim or quote.
    for (int c = 1; c <= 255; ++c) {
        const QString value = QChar(c) + QString("x") + QChar(c) + QChar(c);
        Settings().Write("Snapshot", value);
        ASSERT_EQ(Settings().Read("Snapshot", "missing"), value) << "code " << c;
    }
}

TEST_F(SettingsTest, TextsThatLookLikeOtherTypesStayTexts) {
    for (const QString& value :
         {QString("a,b"), QString("@Invalid()"), QString("@ByteArray(x)"), QString("true"),
          QString(" lead"), QString("trail "), QString("\"q\""), QString(";x"), QString("a=b"),
          QString("[Fennaway]"), QString("\\x41"),
          QString("\x01"
                  "1f")}) {
        Settings().Write("Extension", value);
        EXPECT_EQ(Settings().Read("Extension", "*"), value);
    }
}

TEST_F(SettingsTest, MissingKeyGivesTheDefaultAndEmptyTextIsKept) {
    EXPECT_EQ(Settings().Read("Extension", "*"), "*");
    EXPECT_EQ(Settings().Read("LastFolder", ""), "");
    Settings().Write("Extension", "");
    EXPECT_EQ(Settings().Read("Extension", "*"), "");
}

TEST_F(SettingsTest, ValuesLandInTheArdentineStoreUnderFennaway) {
    Settings().Write("LastFolder", "/home/user/Photos");
    ASSERT_TRUE(QFile::exists(StoreFile()));
    QSettings raw(StoreFile(), QSettings::IniFormat);
    EXPECT_EQ(raw.value("Fennaway/LastFolder").toString(), "/home/user/Photos");

    // An edit by another writer shows at the next read: nothing is cached.
    raw.setValue("Fennaway/LastFolder", "/elsewhere");
    raw.sync();
    EXPECT_EQ(Settings().Read("LastFolder", ""), "/elsewhere");
}

} // namespace
} // namespace fennaway
