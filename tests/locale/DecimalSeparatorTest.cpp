// The decimal separator comes from the C library's locale, one function for both programs.
#include "locale/DecimalSeparator.h"
#include "exif/ExifFixture.h"
#include "exif/ExifReader.h"
#include "support/ListRows.h"
#include "support/PhotoFiles.h"
#include "support/ShellCommand.h"
#include "support/WindowFixture.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fennaway::testing {
namespace {

// Sets the locale variables for one case and puts the test's own back afterwards.
class LocaleEnvironment {
public:
    static constexpr const char* kNames[] = {"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"};

    LocaleEnvironment(const std::vector<std::pair<std::string, std::string>>& settings) {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        for (const auto& [name, value] : settings)
            setenv(name.c_str(), value.c_str(), 1);
    }
    ~LocaleEnvironment() {
        for (std::size_t i = 0; i < std::size(kNames); ++i)
            if (saved_[i])
                setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
    }

private:
    std::vector<std::optional<std::string>> saved_;
};

// What the window took before: Qt's own locale data (CLDR) for the locale the environment
// names, with the same "." fallback.
char QtDecimalSeparator(const std::string& localeName) {
    const QString point = QLocale(QString::fromStdString(localeName)).decimalPoint();
    return point.size() == 1 && point[0].unicode() < 0x80 ? static_cast<char>(point[0].unicode())
                                                          : '.';
}

// Where the C library's data and Qt's differ (glibc 2.36, Qt 6.4). Qt does not know the
// language of most of the second group and fell back to "."; the first group is a difference
// in the data itself.
const std::set<std::string> kKnownDifferences = {
    // glibc ".", Qt ","
    "af_ZA", "ar_DZ", "ar_LY", "ar_MA", "ar_TN", "en_ZA", "fr_CH", "hy_AM", "km_KH", "lo_LA",
    "tk_TM", "uz_UZ", "wae_CH",
    // glibc ",", Qt "."
    "agr_PE", "an_ES", "ayc_PE", "ce_RU", "crh_UA", "csb_PL", "cv_RU", "es_CU", "es_PE", "ht_HT",
    "li_BE", "li_NL", "lij_IT", "mg_MG", "mhr_RU", "mn_MN", "oc_FR", "pap_AW", "pap_CW", "quz_PE",
    "sgs_LT", "szl_PL", "wa_BE"};

std::string WithoutCodesetAndModifier(const std::string& name) {
    return name.substr(0, name.find_first_of(".@"));
}

TEST(DecimalSeparator, AgreesWithTheWindowsEarlierRuleOnEveryInstalledLocale) {
    std::vector<std::string> locales;
    const std::string listed = CommandOutput("locale -a 2>/dev/null");
    for (std::size_t start = 0, end; (end = listed.find('\n', start)) != std::string::npos;
         start = end + 1)
        locales.push_back(listed.substr(start, end - start));
    ASSERT_TRUE(std::find(locales.begin(), locales.end(), "de_DE.utf8") != locales.end())
        << "locale -a lists no de_DE.utf8: install locales-all (scripts/deps.sh test)";

    std::set<std::string> differing;
    for (const std::string& name : locales) {
        SCOPED_TRACE(name);
        const LocaleEnvironment env({{"LC_ALL", name}});
        const char separator = LocaleDecimalSeparator();
        EXPECT_TRUE(separator == '.' || separator == ',');
        if (separator == QtDecimalSeparator(name))
            continue;
        differing.insert(WithoutCodesetAndModifier(name));
        EXPECT_TRUE(kKnownDifferences.contains(WithoutCodesetAndModifier(name)))
            << "the C library gives '" << separator << "', Qt gave '" << QtDecimalSeparator(name)
            << "'";
    }
    // The table stays true: every difference it lists still is one where the locale exists.
    for (const std::string& name : kKnownDifferences) {
        const bool installed =
            std::find(locales.begin(), locales.end(), name + ".utf8") != locales.end() ||
            std::find(locales.begin(), locales.end(), name) != locales.end();
        if (installed) {
            EXPECT_TRUE(differing.contains(name)) << name << " no longer differs";
        }
    }
}

// The variables in their order of precedence, and the "." of a locale that is missing or
// whose separator is not one ASCII character.
TEST(DecimalSeparator, FollowsTheEnvironment) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> env;
        char separator;
    };
    for (const Case& c : std::vector<Case>{
             {{}, '.'},
             {{{"LANG", "de_DE.UTF-8"}}, ','},
             {{{"LANG", "C"}, {"LC_NUMERIC", "de_DE.UTF-8"}}, ','},
             {{{"LANG", "de_DE.UTF-8"}, {"LC_NUMERIC", "C"}}, '.'},
             {{{"LC_NUMERIC", "de_DE.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}}, '.'},
             {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_NUMERIC", "C"}}, ','},
             {{{"LC_ALL", ""}, {"LANG", "de_DE.UTF-8"}}, ','},
             {{{"LC_ALL", "ps_AF.UTF-8"}}, '.'}, // U+066B
             {{{"LC_ALL", "xx_YY.UTF-8"}}, '.'}, // no such locale
             {{{"LANG", "de_US.UTF-8"}}, '.'},   // Qt's data has it (","), the C library not
         }) {
        const LocaleEnvironment env(c.env);
        std::string trace;
        for (const auto& [name, value] : c.env)
            trace += name + "=" + value + " ";
        SCOPED_TRACE(trace);
        EXPECT_EQ(LocaleDecimalSeparator(), c.separator);
    }
}

// People get their locale's separator, programs "." whatever the locale; the locale is read
// when the set-up is made, so later readers of a run agree with the first.
TEST(DecimalSeparator, ReaderSetUpForPeopleAndForPrograms) {
    struct Case {
        const char* locale;
        NumberReaders readers;
        char separator;
    };
    for (const Case& c : std::vector<Case>{{"de_DE.UTF-8", NumberReaders::People, ','},
                                           {"de_DE.UTF-8", NumberReaders::Programs, '.'},
                                           {"en_US.UTF-8", NumberReaders::People, '.'},
                                           {"C", NumberReaders::Programs, '.'}}) {
        SCOPED_TRACE(c.locale);
        using Variables = std::vector<std::pair<std::string, std::string>>;
        std::optional<ReaderLocale> setUp;
        {
            const LocaleEnvironment env(Variables{{"LC_ALL", c.locale}});
            setUp.emplace(c.readers);
        }
        const LocaleEnvironment other(Variables{{"LC_ALL", "C"}});
        exif::ExifReader reader = exif::ExifReader::WithIniPath("");
        reader.SetDecimalSeparator('?');
        setUp->SetUp(reader);
        EXPECT_EQ(reader.DecimalSeparator(), c.separator);
    }
}

// The window's rows and fennaway-extract's, byte for byte, under the same locale settings:
// installed locales where Qt's data said otherwise, one made here with localedef, and one
// that is not installed (Qt's data knows it and said ",").
class WindowAndCommand : public WindowFixture {
protected:
    static void SetUpTestSuite() {
        made_ = std::filesystem::temp_directory_path() /
                ("fennaway-locales-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made_);
        // A separator no real locale has, so the rows can only have it from this locale.
        std::ofstream source(made_ / "semicolon");
        for (const char* category :
             {"LC_CTYPE", "LC_COLLATE", "LC_TIME", "LC_MONETARY", "LC_MESSAGES", "LC_PAPER",
              "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"})
            source << category << "\ncopy \"en_US\"\nEND " << category << "\n";
        source << "LC_NUMERIC\ndecimal_point \"<U003B>\"\nthousands_sep \"\"\ngrouping -1\n"
                  "END LC_NUMERIC\n";
        source.close();
        const std::string command = "localedef -i " + ShellQuote((made_ / "semicolon").string()) +
                                    " -f UTF-8 " + ShellQuote((made_ / "xx_XX.UTF-8").string()) +
                                    " >/dev/null 2>&1";
        localedefStatus_ = std::system(command.c_str());
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(made_); }

    static inline std::filesystem::path made_;
    static inline int localedefStatus_ = -1;
};

TEST_F(WindowAndCommand, GiveTheSameBytes) {
    ASSERT_EQ(localedefStatus_, 0) << "localedef failed: it needs the locale sources of the "
                                      "package locales (scripts/deps.sh test)";
    const std::string extract = std::string(FENNAWAY_BIN_DIR) + "/fennaway-extract";
    ASSERT_TRUE(std::filesystem::exists(extract)) << extract << " is missing";

    fixture::Blob blob;
    blob.ifd0 = {fixture::Rational(282, 144, 2)};
    blob.exif = {fixture::Rational(33437, 28, 10)};
    const QString photo = WritePhoto(ProgramPath(QStringLiteral("a.jpg")), blob);
    const QString emptyIni = ProgramPath(QStringLiteral("empty.ini"));
    WriteFile(emptyIni, "");

    struct Case {
        std::vector<std::pair<std::string, std::string>> env;
        const char* xResolution; // so that agreeing on a wrong separator fails too
    };
    const std::string made = made_.string();
    const std::string leaks = (made_ / "leaks.supp").string();
    std::ofstream(leaks) << "leak:__argz_add_sep\n";
    MainWindow& w = LoadedWindow();
    for (const Case& c : std::vector<Case>{
             {{{"LC_ALL", "C"}}, "72.0"},
             {{{"LC_ALL", "de_DE.UTF-8"}}, "72,0"},
             {{{"LANG", "af_ZA.UTF-8"}}, "72.0"},
             {{{"LANG", "C"}, {"LC_NUMERIC", "es_PE.UTF-8"}}, "72,0"},
             {{{"LC_ALL", "ps_AF.UTF-8"}}, "72.0"},
             {{{"LOCPATH", made}, {"LC_ALL", "xx_XX.UTF-8"}}, "72;0"},
             {{{"LANG", "de_US.UTF-8"}}, "72.0"},
         }) {
        const LocaleEnvironment env(c.env);
        std::string trace;
        for (const auto& [name, value] : c.env)
            trace += name + "=" + value + " ";
        SCOPED_TRACE(trace);

        w.resultsModel().Clear();
        w.fileModel().Clear();
        w.fileModel().AppendRow(photo);
        w.startRun();
        std::string window;
        for (const ResultRow& row : ResultRows(w.resultsModel()))
            window += row.tag.toStdString() + "\t" + row.value.toStdString() + "\n";

        // In the sanitizer build the command reports glibc's LOCPATH list as a leak on
        // standard error; that list is the C library's, kept for the process's life.
        const std::string command = CommandOutput("LSAN_OPTIONS=suppressions=" + ShellQuote(leaks) +
                                                  ":print_suppressions=0 " + ShellQuote(extract) +
                                                  " --ini " + ShellQuote(emptyIni.toStdString()) +
                                                  " " + ShellQuote(photo.toStdString()) + " 2>&1");
        EXPECT_EQ(window, command);
        EXPECT_NE(window.find(std::string("XResolution:\t") + c.xResolution + "\n"),
                  std::string::npos)
            << window;
    }
}

} // namespace
} // namespace fennaway::testing
