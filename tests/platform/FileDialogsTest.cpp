#include "platform/FileDialogs.h"

#include "shared/PathNames.h"

#include <gtest/gtest.h>

namespace fennaway {
namespace {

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

TEST(ClassicOpenResult, RootFolderKeepsItsSeparatorAndJoinsCleanly) {
    const QString result = ClassicOpenResult({"/a.jpg", "/b.jpg"});
    EXPECT_EQ(result, Join({"/", "a.jpg", "b.jpg"}));
    // As the handler builds a path: folder, separator, name, then the slash repair.
    const QStringList parts = result.split(QChar(0));
    const std::string joined = (parts[0] + "/" + parts[1]).toStdString();
    EXPECT_EQ(FixPathSlashes(joined, '/'), "/a.jpg");
}

TEST(ClassicOpenResult, LongerThanTheBufferThrows) {
    // Folder "/f" (2) + 1 NUL + names: pick name lengths to land on 30000 and 30001.
    auto selection = [](int lastNameLength) {
        QStringList paths;
        int length = 2;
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
    try {
        ClassicOpenResult(selection(1));
        FAIL() << "no failure for 30001 characters";
    } catch (const DialogBufferTooSmall&) {
        EXPECT_EQ(DialogBufferTooSmall::kCode, 20476);
    }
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
    for (const auto& c : cases) {
        EXPECT_EQ(QtFilterFromClassic(c.classic), c.qt) << c.classic;
    }
}

} // namespace
} // namespace fennaway
