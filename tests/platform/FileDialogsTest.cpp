/*
 * Checks how a multiple selection from the open dialog is packed into one string, and how classic
 * filter strings become Qt filters. Several chosen paths come back as their shared folder followed
 * by each name in the order given, all separated by NUL characters. A single path comes back
 * whole, and no path comes back as an empty string. The result must fit in 30000 characters, and
 * beyond that DialogBufferTooSmall is thrown.
 */
#include "platform/FileDialogs.h"

#include "shared/PathNames.h"

#include <gtest/gtest.h>

namespace fennaway {
namespace {

// Builds the expected packed string, with a NUL between parts.
QString Join(const QStringList& parts) {
    return parts.join(QChar(0));
}

TEST(ClassicOpenResult, NoneOneOrSeveral) {
    EXPECT_EQ(ClassicOpenResult({}), "");
    EXPECT_EQ(ClassicOpenResult({"/photos/a.jpg"}), "/photos/a.jpg");
    EXPECT_EQ(ClassicOpenResult({"/a.jpg"}), "/a.jpg");
    EXPECT_EQ(ClassicOpenResult({"/photos/c.jpg", "/photos/a.jpg", "/photos/b b.jpg"}),
              Join({"/photos", "c.jpg", "a.jpg", "b b.jpg"}));
}

TEST(ClassicOpenResult, FolderAndEachNameGiveTheChosenFileAgain) {
    struct Case {
        const char* name;
        QStringList paths;
        QString folder;
    } const cases[] = {
        {"one folder", {"/p/c.jpg", "/p/a.jpg"}, "/p"},
        {"root", {"/a.jpg", "/b.jpg"}, "/"},
        {"typed names reaching up", {"/p/sub/../base.jpg", "/p/sub/0001.jpg"}, "/p/sub"},
        {"cleaned names in two folders", {"/p/base.jpg", "/p/sub/0001.jpg"}, "/p"},
        {"absolute beside plain", {"/q/x.jpg", "/p/sub/y.jpg"}, "/"},
        {"a name that prefixes a folder", {"/photos/a.jpg", "/photos2/b.jpg"}, "/"},
        {"deeper first", {"/p/a/b/c.jpg", "/p/a/d.jpg", "/p/a/b/e.jpg"}, "/p/a"},
    };
    // For the root case, folder "/" joined with "/" and "a.jpg" gives "//a.jpg", which
    // FixPathSlashes turns back into "/a.jpg". Names are not cleaned, so "/p/sub/../base.jpg" is
    // rebuilt from folder /p/sub and the name ../base.jpg. Folders are shared by whole components
    // only, so /photos and /photos2 share only "/".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList parts = ClassicOpenResult(c.paths).split(QChar(0));
        ASSERT_EQ(parts.size(), c.paths.size() + 1);
        EXPECT_EQ(parts[0], c.folder);
        for (qsizetype i = 0; i < c.paths.size(); ++i) {
            // As the handler builds a path: folder, separator, name, then the slash repair.
            const std::string joined = (parts[0] + "/" + parts[i + 1]).toStdString();
            EXPECT_EQ(FixPathSlashes(joined, '/'), c.paths[i].toStdString());
        }
    }
}

TEST(ClassicOpenResult, LongerThanTheBufferThrows) {
    // Folder "/f" (2) + 1 NUL + names: pick name lengths to land on 30000 and 30001.
    auto selection = [](int lastNameLength) {
        QStringList paths;
        int length = 2;
        // Each full name adds 101: a NUL and 100 characters. Starting at 2, the loop stops after
        // 295 names at 29797. That leaves the last name 202 characters for a total of exactly
        // 30000, or 203 for a total of 30001.
        while (length + 1 + 100 < 30000 - 200) {
            paths << "/f/" + QString(99, 'n') + QString::number(paths.size() % 10);
            length += 1 + 100;
        }
        // Fill the rest with one name that brings the total to the wanted length.
        const int rest = 30000 - length - 1 + lastNameLength;
        paths << "/f/" + QString(rest, 'z');
        return paths;
    };
    EXPECT_EQ(ClassicOpenResult(selection(0)).size(), 30000);
    EXPECT_THROW(ClassicOpenResult(selection(1)), DialogBufferTooSmall);
    // One path that is too long also throws, because a single path comes back whole.
    EXPECT_THROW(ClassicOpenResult({"/" + QString(30000, 'x')}), DialogBufferTooSmall);
}

TEST(QtFilterFromClassic, Table) {
    struct Case {
        const char* classic;
        const char* qt;
    } const cases[] = {
        {"All Files (*.*)|*.*|", "All Files (*)"},
        {"Text Files (*.txt)|*.txt|", "Text Files (*.txt)"},
        {"Text|*.txt|", "Text (*.txt)"},
        {"Images|*.jpg;*.jpeg|All|*.*|", "Images (*.jpg *.jpeg);;All (*)"},
        {"Text Files (*.txt)|*.txt", "Text Files (*.txt)"},
    };
    // The trailing "|" may be missing, semicolons become spaces, and "*.*" becomes "*" even inside
    // the description. A description that already ends with its patterns does not get them
    // appended a second time.
    for (const auto& c : cases) {
        EXPECT_EQ(QtFilterFromClassic(c.classic), c.qt) << c.classic;
    }
}

} // namespace
} // namespace fennaway
