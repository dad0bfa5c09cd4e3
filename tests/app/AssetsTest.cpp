// The files that the build places beside the program: sample photos, pointers, icon, skin.
#include "exif/ExifReader.h"
#include "support/DesktopPalette.h"
#include "support/QtApp.h"
#include "support/ScratchFiles.h"
#include "ui/CursorImage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include <set>
#include <string>
#include <vector>

namespace {

using fennaway::LoadCursorFile;
using fennaway::exif::ExifError;
using fennaway::exif::ExifReader;
using fennaway::exif::ParseState;
using fennaway::testing::EnsureQApplication;
using fennaway::testing::ReadAll;

const QString kBin = QStringLiteral(FENNAWAY_BIN_DIR);

// A reader that no exif.ini can restyle.
ExifReader PlainReader() {
    return ExifReader::WithIniPath(std::string(FENNAWAY_BIN_DIR) + "/no-such.ini");
}

std::string Text(const ExifReader& reader, int tag) {
    std::string text;
    reader.TagValue(tag, text);
    return text;
}

struct Sample {
    const char* file;
    ParseState state;
    bool intel;
    const char* make;
    const char* model;
    const char* exposure; // ExposureTime shows the denominator of 1/x s
    const char* fNumber;
};

const std::vector<Sample> kSamples = {
    {"lake-at-dawn.jpg", ParseState::Parsed, true, "Kestrel", "Kestrel K-7 Mark II", "250", "8.0"},
    {"desert-dunes.jpg", ParseState::Parsed, false, "Halden Optical", "Halden M40", "1000", "11.0"},
    {"forest-in-mist.jpg", ParseState::Parsed, true, "Northlight", "NL-45 Pro", "60", "4.0"},
    {"harbour-at-night.jpg", ParseState::Parsed, false, "Orrin", "ORRIN X3s", "4", "2.8"},
    {"meadow-and-clouds.jpg", ParseState::Parsed, true, "Tamsin", "Tamsin Z50", "500", "5.6"},
    {"city-lights-bokeh.jpg", ParseState::Parsed, false, "Veyra Imaging", "Veyra Q1", "125", "1.8"},
    {"no-exif.jpg", ParseState::NotExif, false, "", "", "", ""},
    {"damaged-exif.jpg", ParseState::Failed, false, "", "", "", ""},
};

QString SamplePath(const char* file) {
    return kBin + "/Samples/" + QString::fromUtf8(file);
}

TEST(Samples, FolderHoldsExactlyTheShippedFiles) {
    const QDir samples(kBin + "/Samples");
    ASSERT_TRUE(samples.exists()) << "no Samples folder in " << FENNAWAY_BIN_DIR
                                  << ": build the fennaway_assets target first";
    std::set<QString> expected;
    for (const Sample& s : kSamples) {
        expected.insert(QString::fromUtf8(s.file));
    }
    const QStringList found = samples.entryList(QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_EQ(std::set<QString>(found.begin(), found.end()), expected)
        << "every file in Samples becomes a sample of the program";
}

// Each sample is a small, valid JPEG whose EXIF reads as intended; the EXIF size fields
// agree with the picture itself.
TEST(Samples, EachReadsInItsIntendedState) {
    std::set<bool> byteOrders;
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.file);
        const QString path = SamplePath(s.file);
        ASSERT_TRUE(QFileInfo::exists(path)) << "build the fennaway_assets target first";
        EXPECT_LT(QFileInfo(path).size(), 60 * 1024);
        QImageReader image(path);
        const QImage decoded = image.read();
        ASSERT_FALSE(decoded.isNull()) << qPrintable(image.errorString());

        ExifReader reader = PlainReader();
        const std::optional<ExifError> failure = reader.Read(path.toStdString());
        EXPECT_EQ(failure.has_value(), s.state == ParseState::Failed);
        if (failure) {
            EXPECT_EQ(failure->Number(), 1);
            EXPECT_EQ(failure->Source(), "ReadMetaInfo");
        }
        ASSERT_EQ(reader.State(), s.state);
        if (s.state != ParseState::Parsed) {
            continue;
        }
        EXPECT_EQ(reader.IntelByteAlignment(), s.intel);
        byteOrders.insert(reader.IntelByteAlignment());
        EXPECT_EQ(Text(reader, 271), s.make);
        EXPECT_EQ(Text(reader, 272), s.model);
        EXPECT_EQ(Text(reader, 33434), s.exposure);
        EXPECT_EQ(Text(reader, 33437), s.fNumber);
        EXPECT_EQ(Text(reader, 36864), "2.30"); // ExifVersion
        EXPECT_EQ(Text(reader, 37121), "YCbCr");
        EXPECT_EQ(Text(reader, 40962), std::to_string(decoded.width()));
        EXPECT_EQ(Text(reader, 40963), std::to_string(decoded.height()));
        // The APEX values were derived from the exposure and f-number: they must agree.
        EXPECT_EQ(Text(reader, 37377), s.exposure);
        EXPECT_EQ(Text(reader, 37378), s.fNumber);
        EXPECT_EQ(Text(reader, 37510).rfind("ASCII", 0), 0u) << Text(reader, 37510);
        // EXIF belongs in the APP1 segment right after the start of image.
        EXPECT_EQ(ReadAll(path).mid(0, 4), QByteArray("\xFF\xD8\xFF\xE1", 4));
    }
    EXPECT_EQ(byteOrders, (std::set<bool>{false, true})) << "both byte orders must be shipped";
}

struct PointerFile {
    const char* file;
    quint16 type; // 1 icon, 2 cursor
    QPoint hotspot;
};

// The pointers load through Qt's own readers, by file name alone, as the program loads them;
// the hotspot is on the drawing's topmost point (the fingertip, the arrow's tip).
TEST(Pointers, LoadWithQtAndPointFromTheirTip) {
    EnsureQApplication();
    for (const PointerFile& p :
         {PointerFile{"HAND-M.CUR", 2, {12, 1}}, PointerFile{"drag.ico", 1, {1, 1}}}) {
        SCOPED_TRACE(p.file);
        const QString path = kBin + "/" + p.file;
        const QByteArray bytes = ReadAll(path);
        ASSERT_GE(bytes.size(), 22) << "build the fennaway_assets target first";
        auto word = [&](int at) {
            return static_cast<quint16>(static_cast<quint8>(bytes[at]) |
                                        static_cast<quint8>(bytes[at + 1]) << 8);
        };
        EXPECT_EQ(word(2), p.type);
        if (p.type == 2) {
            EXPECT_EQ(QPoint(word(10), word(12)), p.hotspot) << "hotspot in the cursor header";
        }

        const QPixmap pixmap(path);
        EXPECT_EQ(pixmap.size(), QSize(32, 32));
        QImageReader reader(path);
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(32, 32)) << qPrintable(reader.errorString());
        EXPECT_EQ(qAlpha(image.pixel(31, 0)), 0) << "background must be transparent";
        EXPECT_EQ(qAlpha(image.pixel(p.hotspot)), 255);
        int top = 32;
        for (int y = 0; y < 32 && top == 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (qAlpha(image.pixel(x, y)) > 0) {
                    top = y;
                    break;
                }
            }
        }
        EXPECT_GE(top, p.hotspot.y() - 1);
    }
}

// Each pointer holds a 64x64 drawing beside the 32x32 one, so that it is sharp on a screen
// scaled by 2; the loader shows it there at the same size on screen, pointing from the same
// place.
TEST(Pointers, HoldA64ImageShownAtScale2) {
    EnsureQApplication();
    for (const PointerFile& p :
         {PointerFile{"HAND-M.CUR", 2, {12, 1}}, PointerFile{"drag.ico", 1, {1, 1}}}) {
        SCOPED_TRACE(p.file);
        const QString path = kBin + "/" + p.file;
        const QByteArray bytes = ReadAll(path);
        ASSERT_GE(bytes.size(), 38) << "build the fennaway_assets target first";
        EXPECT_EQ(bytes[4], 2) << "images in the file";
        EXPECT_EQ(static_cast<quint8>(bytes[6]), 32u);
        EXPECT_EQ(static_cast<quint8>(bytes[22]), 64u);
        if (p.type == 2) {
            EXPECT_EQ(QPoint(static_cast<quint8>(bytes[26]), static_cast<quint8>(bytes[28])),
                      p.hotspot * 2)
                << "the 64x64 image's hotspot";
        }

        for (const double ratio : {1.0, 2.0}) {
            SCOPED_TRACE(ratio);
            const auto cursor = LoadCursorFile(path, p.hotspot, ratio);
            ASSERT_TRUE(cursor.has_value());
            const QPixmap pixmap = cursor->pixmap();
            EXPECT_EQ(pixmap.width(), 32 * ratio);
            EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
            EXPECT_EQ(cursor->hotSpot(), p.hotspot);
        }
    }
}

TEST(Pointers, ApplicationIconIsASquareImage) {
    EnsureQApplication();
    const QImage icon(kBin + "/fennaway.png");
    ASSERT_FALSE(icon.isNull()) << "build the fennaway_assets target first";
    EXPECT_EQ(icon.size(), QSize(128, 128));
    EXPECT_TRUE(icon.hasAlphaChannel());
}

QtMessageHandler previousHandler = nullptr;
QStringList parseWarnings;

void CollectParseWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QLatin1String("Could not parse"))) {
        parseWarnings << text;
    }
    previousHandler(type, context, text);
}

// Shows one widget of each kind that the main window has, styled by `sheet`.
void ShowStyledWindow(const QString& sheet, QWidget& window) {
    window.setObjectName("Form1");
    window.setStyleSheet(sheet);
    auto* model = new QStandardItemModel(2, 2, &window);
    model->setHorizontalHeaderLabels({"Tag", "Value"});
    auto* item = new QStandardItem("Make:");
    item->setCheckable(true);
    item->setCheckState(Qt::Checked);
    model->setItem(0, 0, item);
    model->setItem(0, 1, new QStandardItem("Kestrel"));
    auto* list = new QTableView(&window);
    list->setObjectName("ListView2");
    list->setModel(model);
    list->setToolTip("Move | line to right and out of window to reveal full names.");
    new QPushButton("Start Extrating", &window);
    auto* bar = new QProgressBar(&window);
    bar->setTextVisible(true);
    bar->setFormat("Progress Bar");
    window.resize(536, 564);
    window.show();
    QApplication::processEvents();
    (void)window.grab(); // paints every rule once
}

// The shipped skin is the source file, parses without a warning, and takes effect.
TEST(Skin, ParsesAndStylesTheWindow) {
    EnsureQApplication();
    const QByteArray shipped = ReadAll(kBin + "/x/o.cjs");
    ASSERT_FALSE(shipped.isEmpty()) << "build the fennaway_assets target first";
    EXPECT_EQ(shipped, ReadAll(QStringLiteral(FENNAWAY_SOURCE_DIR) + "/assets/skin/o.cjs"))
        << "bin/x/o.cjs is stale";

    parseWarnings.clear();
    previousHandler = qInstallMessageHandler(CollectParseWarnings);
    const QString sheet = QString::fromUtf8(shipped);
    {
        QWidget window;
        ShowStyledWindow(sheet, window);
    }
    qApp->setStyleSheet(sheet);
    {
        QWidget window;
        ShowStyledWindow(QString(), window);
    }
    qApp->setStyleSheet(QString());
    qInstallMessageHandler(previousHandler);
    EXPECT_TRUE(parseWarnings.isEmpty()) << qPrintable(parseWarnings.join('\n'));
}

// The skin takes its colours from the desktop: on a light and on a dark palette the lists'
// background, the window and the focused button's border are that palette's colours.
TEST(Skin, FollowsTheDesktopPalette) {
    EnsureQApplication();
    const QString sheet = QString::fromUtf8(ReadAll(kBin + "/x/o.cjs"));
    ASSERT_FALSE(sheet.isEmpty()) << "build the fennaway_assets target first";
    const QPalette before = QApplication::palette();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QPalette desktop = fennaway::testing::DesktopPalette(dark);
        QApplication::setPalette(desktop);
        {
            QWidget window;
            ShowStyledWindow(sheet, window);
            auto* list = window.findChild<QTableView*>("ListView2");
            auto* button = window.findChild<QPushButton*>();
            list->setGeometry(8, 8, 300, 200);
            button->setGeometry(8, 300, 256, 27);
            button->setFocus();
            QApplication::processEvents();
            const QImage shot = window.grab().toImage();
            // Below the rows, inside the border: the list's own background.
            EXPECT_EQ(QColor(shot.pixel(150, 180)).name(), desktop.color(QPalette::Base).name());
            EXPECT_EQ(QColor(shot.pixel(400, 150)).name(), desktop.color(QPalette::Window).name());
            if (button->hasFocus()) {
                EXPECT_EQ(QColor(shot.pixel(8 + 128, 300)).name(),
                          desktop.color(QPalette::Highlight).name())
                    << "the focused button shows no highlight border";
            }
        }
    }
    QApplication::setPalette(before);
}

// The check above must be able to fail: a broken sheet is reported.
TEST(Skin, ParseWarningIsCaught) {
    EnsureQApplication();
    parseWarnings.clear();
    previousHandler = qInstallMessageHandler(CollectParseWarnings);
    {
        QWidget window;
        ShowStyledWindow("QPushButton { color: red; ", window);
    }
    qInstallMessageHandler(previousHandler);
    EXPECT_FALSE(parseWarnings.isEmpty());
}

} // namespace
