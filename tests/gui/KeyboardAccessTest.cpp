// The window from the keyboard and for screen readers: Space ticks result rows, Return and
// Enter press the focused button, lists and buttons have names; Qt's own texts translated.
#include "gui/FormFixture.h"

#include "platform/QtTranslations.h"
#include "ui/ReportListView.h"

#include <QAccessible>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

namespace fennaway::testing {
namespace {

using KeyboardAccessTest = FormFixture;

// Results with two rows, shown, with the current cell at (row, column).
void PrepareResults(Form1& w, int row, int column) {
    ListModel& results = w.ResultsModel();
    results.AppendRow(QStringLiteral("FILE"));
    results.SetSubItem(0, 1, QStringLiteral("/photos/a.jpg"));
    results.AppendRow(QStringLiteral("Make:"));
    results.SetSubItem(1, 1, QStringLiteral("Kestrel"));
    results.ShowPendingRows();
    w.show();
    ReportListView* list = w.ListView2();
    list->setCurrentIndex(list->model()->index(row, column));
}

TEST_F(KeyboardAccessTest, SpaceTicksTheCurrentResultRowFromEitherColumn) {
    for (const int column : {0, 1}) {
        SCOPED_TRACE(column == 0 ? "Tag column" : "Value column");
        form.reset();
        Form1& w = LoadedForm();
        PrepareResults(w, 1, column);
        QTest::keyClick(w.ListView2(), Qt::Key_Space);
        EXPECT_FALSE(w.ResultsModel().Checked(0));
        EXPECT_TRUE(w.ResultsModel().Checked(1)) << "Space did not tick the row";
        QTest::keyClick(w.ListView2(), Qt::Key_Space);
        EXPECT_FALSE(w.ResultsModel().Checked(1)) << "a second Space did not untick it";
        // Held down, the key ticks once, not once per repeat.
        QTest::keyEvent(QTest::Press, w.ListView2(), Qt::Key_Space);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                         true);
        QApplication::sendEvent(w.ListView2(), &repeat);
        QTest::keyEvent(QTest::Release, w.ListView2(), Qt::Key_Space);
        EXPECT_TRUE(w.ResultsModel().Checked(1));
    }
}

TEST_F(KeyboardAccessTest, SpaceWithoutACurrentRowOrTickBoxDoesNothing) {
    Form1& w = LoadedForm();
    w.show();
    QTest::keyClick(w.ListView2(), Qt::Key_Space); // no rows at all
    w.FileListModel().AppendRow(QStringLiteral("/photos/a.jpg"));
    w.FileListModel().ShowPendingRows();
    w.ListView1()->setCurrentIndex(w.ListView1()->model()->index(0, 0));
    QTest::keyClick(w.ListView1(), Qt::Key_Space); // the file list has no tick boxes
    EXPECT_FALSE(w.FileListModel().Checked(0));
    EXPECT_EQ(w.FileListModel().RowCount(), 1);
}

// "Clear List" empties the file list, so its effect shows whether the button was pressed.
TEST_F(KeyboardAccessTest, ReturnAndEnterPressTheFocusedButton) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool presses;
    };
    const Case cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, true},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
        {"Space", Qt::Key_Space, Qt::NoModifier, true},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, false},
        {"a letter", Qt::Key_A, Qt::NoModifier, false},
    };
    Form1& w = LoadedForm();
    w.show();
    QPushButton* clearList = w.PushButton(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.FileListModel().Clear();
        w.FileListModel().AppendRow(QStringLiteral("/photos/a.jpg"));
        clearList->setFocus();
        QTest::keyClick(clearList, c.key, c.modifiers);
        EXPECT_EQ(w.FileListModel().RowCount(), c.presses ? 0 : 1);
    }
    // A disabled button is not pressed.
    w.FileListModel().Clear();
    w.FileListModel().AppendRow(QStringLiteral("/photos/a.jpg"));
    clearList->setEnabled(false);
    QTest::keyClick(clearList, Qt::Key_Return);
    EXPECT_EQ(w.FileListModel().RowCount(), 1);
    // Return in a list presses nothing.
    w.ListView1()->setFocus();
    QTest::keyClick(w.ListView1(), Qt::Key_Return);
    EXPECT_EQ(w.FileListModel().RowCount(), 1);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(KeyboardAccessTest, ListsAndButtonsHaveAccessibleNames) {
    Form1& w = LoadedForm();
    w.show();
    const auto name = [](QWidget* widget) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
    };
    const auto description = [](QWidget* widget) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        return face ? face->text(QAccessible::Description) : QString();
    };
    EXPECT_EQ(name(w.ListView1()), "File list");
    EXPECT_EQ(name(w.ListView2()), "Results list");
    EXPECT_EQ(description(w.ListView1()), w.ListView1()->toolTip());
    for (const int number : {4, 3, 7, 8, 2, 1, 13, 6, 5}) {
        QPushButton* button = w.PushButton(number);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(name(button), button->text()) << "PushButton" << number;
        EXPECT_FALSE(name(button).isEmpty());
    }
}

// Standard buttons speak the user's language; a locale Qt has no translation for leaves the
// English texts and installs nothing.
TEST(QtTranslations, StandardButtonsSpeakTheUsersLanguage) {
    EnsureQApplication();
    const char* yes = "&Yes";
    QTranslator* german = InstallQtTranslations(QLocale(QStringLiteral("de_DE")));
    ASSERT_NE(german, nullptr) << "no qtbase_de.qm (Debian: qt6-translations-l10n)";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", yes), "&Ja");
    {
        QMessageBox box(QMessageBox::Question, "Fennaway", "?", QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "&Ja");
        EXPECT_EQ(box.button(QMessageBox::No)->text(), "&Nein");
    }
    QCoreApplication::removeTranslator(german);
    delete german;
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", yes), yes);

    EXPECT_EQ(InstallQtTranslations(QLocale(QLocale::Zulu, QLocale::SouthAfrica)), nullptr);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", yes), yes);
}

} // namespace
} // namespace fennaway::testing
