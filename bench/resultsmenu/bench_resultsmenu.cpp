// Tick All on a shown results list of N rows, against appending those N rows; and the
// opening of the context menu on the list's last row.
//
//   bench_resultsmenu [rows=1000000] [rounds=7]

#include "support/Basics.h"
#include "support/StandIns.h"

#include "platform/Shell.h"
#include "results/ResultsMenu.h"
#include "ui/ListModel.h"
#include "ui/ReportListView.h"

#include <QApplication>
#include <QMenu>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace fennaway;
using namespace fennaway::bench;

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// Rows shaped like a run's: per photo a FILE row, 22 tag rows, an empty row.
void Append(ListModel& model, int rows) {
    const QString value = QStringLiteral("value");
    for (int photo = 0; model.Size() < rows; ++photo) {
        model.SetSubItem(model.AppendRow(QStringLiteral("FILE")), 1,
                         QString::asprintf("/home/user/Photos/IMG_%06d.JPG", photo));
        for (int t = 0; t < 22 && model.Size() < rows; ++t)
            model.SetSubItem(model.AppendRow(QString::asprintf("Tag%02d:", t)), 1, value);
        if (model.Size() < rows)
            model.AppendRow(QString());
    }
}

} // namespace

int main(int argc, char** argv) {
    UseOffscreenPlatform();
    QApplication app(argc, argv);
    const int rows = argc >= 2 ? std::atoi(argv[1]) : 1000000;
    const int rounds = argc >= 3 ? std::atoi(argv[2]) : 7;
    if (rows <= 0 || rounds <= 0)
        Fail(QStringLiteral("usage: bench_resultsmenu [rows] [rounds]"));

    std::vector<double> appendMs, tickMs, ratio, menuMs;
    for (int round = 0; round < rounds; ++round) {
        auto model = std::make_unique<ListModel>(true);
        model->AddColumn(QStringLiteral("Tag"));
        model->AddColumn(QStringLiteral("Value"));
        ReportListView view;
        view.setModel(model.get());
        view.resize(520, 170);
        view.show();
        for (int i = 0; i < 1000 && !(view.windowHandle() && view.windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();

        // The reference: appending the rows, and the views learning of them.
        auto start = Clock::now();
        Append(*model, rows);
        QCoreApplication::processEvents();
        const double append = Seconds(Clock::now() - start) * 1000;
        if (model->rowCount() != rows)
            Fail(QStringLiteral("the view did not learn of every row"));

        StandIns services;
        ResultsMenu handlers(services.Context(), *model);
        PaintCounter counter;
        view.viewport()->installEventFilter(&counter);
        int changes = 0;
        QObject::connect(model.get(), &QAbstractItemModel::dataChanged, [&] { ++changes; });

        // Tick All, up to the repaint of the list (the request to repaint is posted while
        // the first turn of the event loop runs, so the paint comes in the next).
        start = Clock::now();
        handlers.TickAll();
        for (int i = 0; i < 100 && counter.paints == 0; ++i)
            QCoreApplication::processEvents();
        const double tick = Seconds(Clock::now() - start) * 1000;
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const int paints = counter.paints;
        if (changes != 1 || paints != 1 || !model->Checked(rows - 1))
            Fail(QStringLiteral("Tick All: %1 change signals, %2 repaints")
                     .arg(changes)
                     .arg(paints));

        // The menu on the last row, filled and shown.
        QMenu menu;
        start = Clock::now();
        handlers.Fill(menu, rows - 1);
        menu.popup(QPoint(0, 0));
        QCoreApplication::processEvents();
        const double open = Seconds(Clock::now() - start) * 1000;
        menu.hide();
        view.viewport()->removeEventFilter(&counter);

        std::printf("round %d: append %.0f ms, Tick All %.1f ms (%d change, %d repaint), "
                    "menu open %.2f ms\n",
                    round + 1, append, tick, changes, paints, open);
        appendMs.push_back(append);
        tickMs.push_back(tick);
        ratio.push_back(tick / append);
        menuMs.push_back(open);
    }
    const auto range = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return QString::asprintf("%.3g to %.3g", v.front(), v.back());
    };
    std::printf("rows %d, median of %d rounds (range)\n", rows, rounds);
    std::printf("append: %.0f ms (%s)\n", Median(appendMs), qPrintable(range(appendMs)));
    std::printf("Tick All: %.1f ms (%s), goal <= 100 ms\n", Median(tickMs),
                qPrintable(range(tickMs)));
    std::printf("Tick All / append = %.4f (%s)\n", Median(ratio), qPrintable(range(ratio)));
    std::printf("menu open on the last row: %.2f ms (%s), goal within one frame (16.7 ms)\n",
                Median(menuMs), qPrintable(range(menuMs)));
    return Median(tickMs) <= 100 ? 0 : 1;
}
