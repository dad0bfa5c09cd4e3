// The window from the keyboard and for screen readers: Space ticks result rows, Return and
// Enter press the focused button, lists and buttons have names; Qt's own texts translated.
#include "support/WindowFixture.h"

#include "platform/QtTranslations.h"
#include "ui/ProgressIndicator.h"
#include "ui/ReportListView.h"

#include <QAccessible>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

namespace fennaway::testing {
namespace {

using KeyboardAccessTest = WindowFixture;

// Results with two rows, shown, with the current cell at (row, column).
void PrepareResults(MainWindow& w, int row, int column) {
    ListModel& results = w.resultsModel();
    results.AppendRow(QStringLiteral("FILE"));
    results.SetSubItem(0, 1, QStringLiteral("/photos/a.jpg"));
    results.AppendRow(QStringLiteral("Make:"));
    results.SetSubItem(1, 1, QStringLiteral("Kestrel"));
    results.ShowPendingRows();
    w.show();
    ReportListView* list = w.resultsList();
    list->setCurrentIndex(list->model()->index(row, column));
}

TEST_F(KeyboardAccessTest, SpaceTicksTheCurrentResultRowFromEitherColumn) {
    for (const int column : {0, 1}) {
        SCOPED_TRACE(column == 0 ? "Tag column" : "Value column");
        mainWindow.reset();
        MainWindow& w = LoadedWindow();
        PrepareResults(w, 1, column);
        QTest::keyClick(w.resultsList(), Qt::Key_Space);
        EXPECT_FALSE(w.resultsModel().Checked(0));
        EXPECT_TRUE(w.resultsModel().Checked(1)) << "Space did not tick the row";
        QTest::keyClick(w.resultsList(), Qt::Key_Space);
        EXPECT_FALSE(w.resultsModel().Checked(1)) << "a second Space did not untick it";
        // Held down, the key ticks once, not once per repeat.
        QTest::keyEvent(QTest::Press, w.resultsList(), Qt::Key_Space);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                         true);
        QApplication::sendEvent(w.resultsList(), &repeat);
        QTest::keyEvent(QTest::Release, w.resultsList(), Qt::Key_Space);
        EXPECT_TRUE(w.resultsModel().Checked(1));
    }
}

TEST_F(KeyboardAccessTest, SpaceWithoutACurrentRowOrTickBoxDoesNothing) {
    MainWindow& w = LoadedWindow();
    w.show();
    QTest::keyClick(w.resultsList(), Qt::Key_Space); // no rows at all
    w.fileModel().AppendRow(QStringLiteral("/photos/a.jpg"));
    w.fileModel().ShowPendingRows();
    w.fileList()->setCurrentIndex(w.fileList()->model()->index(0, 0));
    QTest::keyClick(w.fileList(), Qt::Key_Space); // the file list has no tick boxes
    EXPECT_FALSE(w.fileModel().Checked(0));
    EXPECT_EQ(w.fileModel().Size(), 1);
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
    MainWindow& w = LoadedWindow();
    w.show();
    QPushButton* clearList = w.button(MainWindow::Button::ClearList);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.fileModel().Clear();
        w.fileModel().AppendRow(QStringLiteral("/photos/a.jpg"));
        clearList->setFocus();
        QTest::keyClick(clearList, c.key, c.modifiers);
        EXPECT_EQ(w.fileModel().Size(), c.presses ? 0 : 1);
    }
    // A disabled button is not pressed.
    w.fileModel().Clear();
    w.fileModel().AppendRow(QStringLiteral("/photos/a.jpg"));
    clearList->setEnabled(false);
    QTest::keyClick(clearList, Qt::Key_Return);
    EXPECT_EQ(w.fileModel().Size(), 1);
    // Return in a list presses nothing.
    w.fileList()->setFocus();
    QTest::keyClick(w.fileList(), Qt::Key_Return);
    EXPECT_EQ(w.fileModel().Size(), 1);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(KeyboardAccessTest, ListsAndButtonsHaveAccessibleNames) {
    MainWindow& w = LoadedWindow();
    w.show();
    const auto name = [](QWidget* widget) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
    };
    const auto description = [](QWidget* widget) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        return face ? face->text(QAccessible::Description) : QString();
    };
    EXPECT_EQ(name(w.fileList()), "File list");
    EXPECT_EQ(name(w.resultsList()), "Results list");
    EXPECT_EQ(description(w.fileList()), w.fileList()->toolTip());
    for (std::size_t i = 0; i < MainWindow::kButtons; ++i) {
        QPushButton* button = w.button(static_cast<MainWindow::Button>(i));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(name(button), button->text()) << "button " << i;
        EXPECT_FALSE(name(button).isEmpty());
    }
}

// Screen readers list the window as a frame (a window role), not as a client area, and read
// the progress bar's value and caption.
TEST_F(KeyboardAccessTest, TheWindowIsAWindowAndTheProgressBarCarriesItsCaption) {
    MainWindow& w = LoadedWindow();
    w.show();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&w);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), w.windowTitle());

    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(w.progressBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
    EXPECT_EQ(bar->text(QAccessible::Name), "Progress");
    EXPECT_EQ(bar->text(QAccessible::Description), "Progress Bar");
    w.Progress().SetCaption(QStringLiteral("Processing: a.jpg"));
    w.Progress().SetValue(42.7);
    EXPECT_EQ(bar->text(QAccessible::Description), "Processing: a.jpg");
    ASSERT_NE(bar->valueInterface(), nullptr);
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 42);
    EXPECT_EQ(w.progressBar()->text(), "Processing: a.jpg") << "the bar shows its caption";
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
