#include "ui/ReportListView.h"

#include "support/QtApp.h"
#include "ui/ListModel.h"

#include <QEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace fennaway {
namespace {

// Counts the paint events of one widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Runs what the event loop has queued: the model's announcement of new rows, the view's
// layout (zero-time timers) and the repaints it asks for (posted update requests), each of
// which may queue the next. A fixed number of turns, however long each takes, so the outcome
// does not depend on the machine's load.
void Settle() {
    for (int turn = 0; turn < 10; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void AppendRows(ListModel& model, int count) {
    for (int i = 0; i < count; ++i)
        model.AppendRow(QStringLiteral("row %1").arg(model.Size()));
    Settle(); // the rows are announced, laid out and painted
}

TEST(ReportListView, RepaintsForRowsItShowsAndNotForRowsAppendedBelowThem) {
    testing::EnsureQApplication();
    ListModel model(true);
    model.AddColumn("Tag");
    model.AddColumn("Value");
    ReportListView view;
    view.setModel(&model);
    view.resize(300, 120);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    Settle();
    PaintCounter counter(view.viewport());

    AppendRows(model, 3); // into the empty part of the view
    EXPECT_GT(counter.paints, 0);
    EXPECT_EQ(view.rowAt(0), 0);

    AppendRows(model, 100); // fills the view; the scroll bar appears
    const int range = view.verticalScrollBar()->maximum();
    counter.paints = 0;
    AppendRows(model, 100); // all below the last visible row
    EXPECT_EQ(counter.paints, 0);
    EXPECT_GT(view.verticalScrollBar()->maximum(), range);

    view.scrollToBottom();
    Settle();
    EXPECT_EQ(model.Text(view.rowAt(view.viewport()->height() - 1)), "row 202");

    model.Clear();
    counter.paints = 0;
    Settle();
    EXPECT_GT(counter.paints, 0);
    EXPECT_EQ(view.rowAt(0), -1);
}

} // namespace
} // namespace fennaway
