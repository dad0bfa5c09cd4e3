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
    Settings().SetSnapshot(all);
    EXPECT_EQ(Settings().Snapshot(), all);

    // Alone, and at the start and end of a value, where a format would trim or quote.
    for (int c = 1; c <= 255; ++c) {
        const QString value = QChar(c) + QString("x") + QChar(c) + QChar(c);
        Settings().SetSnapshot(value);
        ASSERT_EQ(Settings().Snapshot(), value) << "code " << c;
    }
}

TEST_F(SettingsTest, TextsThatLookLikeOtherTypesStayTexts) {
    for (const QString& value :
         {QString("a,b"), QString("@Invalid()"), QString("@ByteArray(x)"), QString("true"),
          QString(" lead"), QString("trail "), QString("\"q\""), QString(";x"), QString("a=b"),
          QString("[Fennaway]"), QString("\\x41"),
          QString("\x01"
                  "1f")}) {
        Settings().SetExtension(value);
        EXPECT_EQ(Settings().Extension(), value);
    }
}

// Each key as the store spells it, with its default; an edit by another writer shows at the
// next read, since nothing is cached.
TEST_F(SettingsTest, EachKeyHasItsNameAndDefaultInTheArdentineStoreUnderFennaway) {
    struct Case {
        SettingKey key;
        const char* stored;
        QString fallback;
        QString (Settings::*get)() const;
        void (Settings::*set)(const QString&);
    } const cases[] = {
        {SettingKey::Extension, "Fennaway/Extension", "*", &Settings::Extension,
         &Settings::SetExtension},
        {SettingKey::LastFolder, "Fennaway/LastFolder", "", &Settings::LastFolder,
         &Settings::SetLastFolder},
        {SettingKey::Snapshot, "Fennaway/Snapshot", "", &Settings::Snapshot,
         &Settings::SetSnapshot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Settings settings;
        EXPECT_FALSE(settings.IsStored(c.key));
        EXPECT_EQ((settings.*c.get)(), c.fallback);

        (settings.*c.set)("/home/user/Photos");
        ASSERT_TRUE(QFile::exists(StoreFile()));
        QSettings raw(StoreFile(), QSettings::IniFormat);
        EXPECT_EQ(raw.value(c.stored).toString(), "/home/user/Photos");

        raw.setValue(c.stored, "/elsewhere");
        raw.sync();
        EXPECT_EQ((settings.*c.get)(), "/elsewhere");

        // An empty text is a value of its own, not the default.
        (settings.*c.set)("");
        EXPECT_TRUE(settings.IsStored(c.key));
        EXPECT_EQ((settings.*c.get)(), "");
    }
}

} // namespace
} // namespace fennaway
