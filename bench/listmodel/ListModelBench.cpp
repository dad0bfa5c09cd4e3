// Appends result rows one by one, as the extraction run does, to ListModel and to a
// QStandardItemModel. Each model is filled in a child process of its own so that resident
// memory can be compared; the parent prints the ratios.
//
//   bench_listmodel [rows] [rounds]        compare (defaults: 1000000 rows, 3 rounds)
//   bench_listmodel listmodel|standard N   one fill; prints "ms rss_kb hwm_kb rows"
//   bench_listmodel texts N                only the making of the texts, for reference

#include "platform/Yield.h"
#include "ui/ListModel.h"

#include <QCoreApplication>
#include <QStandardItemModel>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
            return std::atol(line.c_str() + length + 1);
        }
    }
    return -1;
}

struct Row {
    const char* tag;
    const char* value;
};

// Typical rows of one file; every file also has its own path row and an empty row.
constexpr std::array<Row, 10> kRows = {{{"Make:", "Canon"},
                                        {"Model:", "Canon EOS 5D Mark IV"},
                                        {"Orientation:", "Horizontal (normal)"},
                                        {"XResolution:", "72"},
                                        {"DateTime:", "2021:08:31 10:12:44"},
                                        {"ExposureTime:", "1/200"},
                                        {"FNumber:", "F5.6"},
                                        {"ISOSpeedRatings:", "400"},
                                        {"FocalLength:", "50.0 mm"},
                                        {"ExifImageWidth:", "6720"}}};

// Texts are made afresh for every row, as the reader's output is, so no model gains from
// sharing one string between rows.
template <typename Append> void Fill(int rows, Append append) {
    int file = 0;
    for (int i = 0; i < rows;) {
        append(QStringLiteral("FILE"), QString::asprintf("/home/user/Photos/IMG_%06d.JPG", file++));
        ++i;
        for (std::size_t r = 0; r < kRows.size() && i < rows; ++r, ++i) {
            append(QString::fromUtf8(kRows[r].tag), QString::fromUtf8(kRows[r].value));
        }
        if (i < rows) {
            append(QString(), QString());
            ++i;
        }
    }
}

int RunOne(const std::string& which, int rows) {
    const long rssBefore = StatusKb("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    long checksum = 0;
    if (which == "listmodel") {
        auto* model = new fennaway::ListModel(true);
        model->AddColumn(QStringLiteral("Tag"));
        model->AddColumn(QStringLiteral("Value"));
        Fill(rows, [&](const QString& tag, const QString& value) {
            const int row = model->AppendRow(tag);
            model->SetSubItem(row, 1, value);
            fennaway::YieldToEventLoop(); // the run's yield: new rows are announced there
        });
        QCoreApplication::processEvents();
        checksum = model->rowCount();
    } else if (which == "texts") {
        // Only the making of the texts, which both models pay alike.
        Fill(rows, [&](const QString& tag, const QString& value) {
            checksum += tag.size() > value.size() ? 1 : 0;
        });
        checksum = rows;
    } else if (which == "standard") {
        auto* model = new QStandardItemModel(0, 2);
        model->setHorizontalHeaderLabels({QStringLiteral("Tag"), QStringLiteral("Value")});
        Fill(rows, [&](const QString& tag, const QString& value) {
            auto* first = new QStandardItem(tag);
            first->setCheckable(true);
            first->setEditable(false);
            auto* second = new QStandardItem(value);
            second->setEditable(false);
            model->appendRow({first, second});
        });
        checksum = model->rowCount();
    } else {
        std::fprintf(stderr, "unknown model %s\n", which.c_str());
        return 2;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The models stay alive on purpose: their memory is what is measured.
    std::printf("%.1f %ld %ld %ld\n", ms, StatusKb("VmRSS") - rssBefore, StatusKb("VmHWM"),
                checksum);
    return 0;
}

struct Figures {
    double ms = 0;
    long rssKb = 0;
    long hwmKb = 0;
};

Figures RunChild(const char* which, int rows) {
    const std::string command =
        "/proc/" + std::to_string(getpid()) + "/exe " + which + " " + std::to_string(rows);
    FILE* pipe = popen(command.c_str(), "r");
    Figures figures;
    long count = 0;
    if (pipe == nullptr ||
        std::fscanf(pipe, "%lf %ld %ld %ld", &figures.ms, &figures.rssKb, &figures.hwmKb, &count) !=
            4 ||
        count != rows) {
        std::fprintf(stderr, "child run of %s failed\n", which);
        std::exit(1);
    }
    pclose(pipe);
    return figures;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (mode == "listmodel" || mode == "standard" || mode == "texts") {
        return RunOne(mode, argc >= 3 ? std::atoi(argv[2]) : 1000000);
    }
    const int rows = argc >= 2 ? std::atoi(argv[1]) : 1000000;
    const int rounds = argc >= 3 ? std::atoi(argv[2]) : 3;
    if (rows <= 0 || rounds <= 0 || rounds > 20) {
        std::fprintf(stderr, "usage: bench_listmodel [rows] [rounds 1..20]\n");
        return 2;
    }
    std::vector<double> ours, theirs, oursRss, theirsRss;
    for (int round = 0; round < rounds; ++round) {
        // Alternate the two so that drifting load on the machine hits both alike.
        const Figures a = RunChild("listmodel", rows);
        const Figures b = RunChild("standard", rows);
        std::printf("round %d: ListModel %.0f ms, %ld kB resident (peak %ld kB); "
                    "QStandardItemModel %.0f ms, %ld kB resident (peak %ld kB)\n",
                    round + 1, a.ms, a.rssKb, a.hwmKb, b.ms, b.rssKb, b.hwmKb);
        ours.push_back(a.ms);
        theirs.push_back(b.ms);
        oursRss.push_back(static_cast<double>(a.rssKb));
        theirsRss.push_back(static_cast<double>(b.rssKb));
    }
    const double speed = Median(theirs) / Median(ours);
    const double memory = Median(oursRss) / Median(theirsRss);
    std::printf("rows %d, median of %d rounds\n", rows, rounds);
    std::printf("time: QStandardItemModel / ListModel = %.1fx (goal >= 5x)\n", speed);
    std::printf("resident memory: ListModel / QStandardItemModel = %.3f (goal <= 0.5)\n", memory);
    return speed >= 5.0 && memory <= 0.5 ? 0 : 1;
}
