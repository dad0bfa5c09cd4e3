// fennaway-assets OUTDIR: writes the sample photos, the pointer files and the application icon
// that ship beside the program. The output is the same byte for byte on every run.
#include "Artwork.h"
#include "ExifBlock.h"
#include "IconFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using fennaway::tools::ByteOrder;
using fennaway::tools::Ifd;
using fennaway::tools::Scene;

// Where the damaged sample's ExifOffset points: far past the 4096 bytes that readers look at.
constexpr std::uint32_t kUnreachableOffset = 0x9000;

// One sample photo: the scene painted for it, the byte order of its EXIF block and the values
// written into it. damaged makes ExifFor point the Exif directory link at kUnreachableOffset.
struct Shot {
    const char* file;
    Scene scene;
    ByteOrder order;
    const char* make;
    const char* model;
    const char* software;
    const char* taken;                 // "YYYY:MM:DD HH:MM:SS"
    std::uint32_t exposureDenominator; // exposure time 1/x s
    // F-number times ten, since ExifFor writes it over 10: 80 is f/8 and 28 is f/2.8.
    std::uint32_t fNumberTenths;
    std::uint16_t program; // 1 manual, 2 normal, 3 aperture priority, 4 shutter priority
    std::uint16_t iso;
    std::int32_t biasThirds; // exposure compensation in 1/3 EV
    std::uint16_t metering;  // 2 centre-weighted, 3 spot, 5 pattern
    std::uint16_t flash;     // 0 none, 9 fired, 16 off, 24 auto without firing
    std::uint32_t focalMm;
    const char* comment;
    bool damaged = false;
};

// Built once on the first call and kept for the rest of the run. Entries without a final value
// keep damaged false.
const std::vector<Shot>& Shots() {
    static const std::vector<Shot> shots = {
        {"lake-at-dawn.jpg", Scene::LakeDawn, ByteOrder::Little, "Kestrel", "Kestrel K-7 Mark II",
         "Kestrel Firmware 1.1.0", "2021:06:19 05:42:10", 250, 80, 3, 100, 0, 5, 16, 24,
         "Still water before sunrise"},
        {"desert-dunes.jpg", Scene::DesertDunes, ByteOrder::Big, "Halden Optical", "Halden M40",
         "Ver.2.03", "2020:10:02 16:08:55", 1000, 110, 2, 200, -1, 5, 0, 35,
         "Wind-shaped dunes in late light"},
        {"forest-in-mist.jpg", Scene::ForestMist, ByteOrder::Little, "Northlight", "NL-45 Pro",
         "NL Firmware 2.4", "2019:11:14 08:17:03", 60, 40, 1, 800, -2, 2, 16, 50,
         "Pines fading into the fog"},
        {"harbour-at-night.jpg", Scene::HarbourNight, ByteOrder::Big, "Orrin", "ORRIN X3s",
         "ORRIN Ver 3.0.1", "2021:08:31 22:04:41", 4, 28, 4, 3200, 0, 2, 16, 28,
         "Harbour lights, tripod, long exposure"},
        {"meadow-and-clouds.jpg", Scene::MeadowClouds, ByteOrder::Little, "Tamsin", "Tamsin Z50",
         "Tamsin v1.20", "2022:05:07 13:30:12", 500, 56, 2, 160, 1, 5, 24, 85,
         "Spring meadow under fair-weather clouds"},
        {"city-lights-bokeh.jpg", Scene::CityBokeh, ByteOrder::Big, "Veyra Imaging", "Veyra Q1",
         "Veyra 1.0.6", "2022:12:17 19:51:26", 125, 18, 3, 1600, 0, 3, 9, 50,
         "Street lights out of focus"},
        {"damaged-exif.jpg", Scene::CoastSunset, ByteOrder::Big, "Kestrel", "Kestrel K-5",
         "Kestrel Firmware 0.9.8", "2018:07:22 21:12:40", 320, 63, 2, 100, 0, 5, 16, 18,
         "The Exif directory pointer of this file is broken", true},
    };
    return shots;
}

// APEX: Tv = log2(1/t), Av = 2 log2(N); stored in thousandths like many cameras do.
std::int32_t Thousandths(double value) {
    // Rounds to the nearest thousandth: log2(250) = 7.9658 gives 7966.
    return static_cast<std::int32_t>(std::lround(value * 1000));
}

// Builds both directories for one shot and returns its TIFF bytes. width and height are written as
// longs into the Exif directory, and main passes the same size it paints with.
std::vector<std::uint8_t> ExifFor(const Shot& s, int width, int height) {
    Ifd ifd0(s.order);
    ifd0.Ascii(271, s.make);
    ifd0.Ascii(272, s.model);
    ifd0.Short(274, 1); // upright
    ifd0.Rational(282, 72, 1);
    ifd0.Rational(283, 72, 1);
    ifd0.Short(296, 2); // inches
    ifd0.Ascii(305, s.software);
    ifd0.Ascii(306, s.taken);
    ifd0.Short(531, 2); // co-sited

    Ifd exif(s.order);
    exif.Rational(33434, 1, s.exposureDenominator);
    exif.Rational(33437, s.fNumberTenths, 10);
    exif.Short(34850, s.program);
    exif.Short(34855, s.iso);
    exif.Undefined(36864, {'0', '2', '3', '0'});
    exif.Ascii(36867, s.taken);
    exif.Ascii(36868, s.taken);
    exif.Undefined(37121, {1, 2, 3, 0});
    // For 1/250 s this gives 7966/1000. For 80 tenths (f/8) the next entry gives 2 × log2(8) = 6,
    // that is 6000/1000.
    exif.SRational(37377, Thousandths(std::log2(static_cast<double>(s.exposureDenominator))), 1000);
    exif.Rational(37378,
                  static_cast<std::uint32_t>(Thousandths(2 * std::log2(s.fNumberTenths / 10.0))),
                  1000);
    // Compensation in thirds stays exact as a fraction, -1 becoming -1/3.
    exif.SRational(37380, s.biasThirds, 3);
    exif.Short(37383, s.metering);
    exif.Short(37385, s.flash);
    exif.Rational(37386, s.focalMm, 1);
    // An eight-byte character-code prefix followed by the comment text with no terminator, so the
    // entry's count is 8 plus the text length.
    std::vector<std::uint8_t> comment = {'A', 'S', 'C', 'I', 'I', 0, 0, 0};
    for (const char* c = s.comment; *c != 0; ++c) {
        comment.push_back(static_cast<std::uint8_t>(*c));
    }
    exif.Undefined(37510, comment);
    exif.Undefined(40960, {'0', '1', '0', '0'});
    exif.Short(40961, 1); // sRGB
    exif.Long(40962, static_cast<std::uint32_t>(width));
    exif.Long(40963, static_cast<std::uint32_t>(height));

    // Both directories are moved into BuildTiff, which takes them by value.
    return fennaway::tools::BuildTiff(s.order, std::move(ifd0), std::move(exif),
                                      s.damaged ? kUnreachableOffset : 0);
}

// Encodes into memory and returns an empty vector on failure. Write refuses empty bytes, so a
// failed encode still ends as a reported failed file.
std::vector<std::uint8_t> Jpeg(const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(82);
    writer.setOptimizedWrite(true);
    if (!writer.write(image)) {
        std::fprintf(stderr, "fennaway-assets: JPEG encoding failed: %s\n",
                     qPrintable(writer.errorString()));
        return {};
    }
    const QByteArray& bytes = buffer.data();
    return {bytes.begin(), bytes.end()};
}

// Fails on empty bytes, on an open failure or on a short write, and prints the path in each case;
// an existing file is truncated first.
bool Write(const QString& path, const std::vector<std::uint8_t>& bytes) {
    QFile file(path);
    if (bytes.empty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        std::fprintf(stderr, "fennaway-assets: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Encodes to memory first, so the file is opened only once the PNG bytes exist.
bool WritePng(const QString& path, const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        std::fprintf(stderr, "fennaway-assets: PNG encoding failed\n");
        return false;
    }
    const QByteArray& bytes = buffer.data();
    return Write(path, {bytes.begin(), bytes.end()});
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // image format plug-ins
    if (argc != 2) {
        std::fprintf(stderr, "usage: fennaway-assets OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString samples = out.filePath("Samples");
    // mkpath also creates OUTDIR itself when it is missing.
    if (!QDir().mkpath(samples)) {
        std::fprintf(stderr, "fennaway-assets: cannot create %s\n", qPrintable(samples));
        return 1;
    }

    constexpr int kWidth = 640;
    constexpr int kHeight = 480;
    QStringList written;
    bool ok = true;
    // ok &= keeps the loop going after a failed file, so every file is attempted and the exit code
    // is 1 if any of them failed.
    for (const Shot& shot : Shots()) {
        // If encoding fails, jpeg is empty, InsertAfterSoi returns empty because there is no SOI,
        // and Write reports the failure.
        const std::vector<std::uint8_t> jpeg = Jpeg(PaintScene(shot.scene, kWidth, kHeight));
        const auto app1 = fennaway::tools::App1Segment(ExifFor(shot, kWidth, kHeight));
        ok &= Write(QDir(samples).filePath(shot.file), fennaway::tools::InsertAfterSoi(jpeg, app1));
        written << shot.file;
    }
    // A plain JPEG as the encoder writes it: JFIF, no EXIF at all.
    ok &= Write(QDir(samples).filePath("no-exif.jpg"),
                Jpeg(PaintScene(Scene::SnowField, kWidth, kHeight)));
    // Every file written into Samples must be recorded here, or the cleanup below deletes the file
    // just made.
    written << "no-exif.jpg";

    // The program lists every file of Samples as a sample: leave nothing stale behind.
    for (const QString& name : QDir(samples).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Hidden and system files are listed too, so unrecorded ones of those kinds are removed as
        // well.
        if (!written.contains(name)) {
            QFile::remove(QDir(samples).filePath(name));
        }
    }

    // Both sizes come from one 32-unit drawing. The hotspot is given for the 32-pixel image, and
    // CursorFileBytes doubles it for the 64-pixel one.
    ok &= Write(out.filePath("HAND-M.CUR"),
                fennaway::tools::CursorFileBytes(
                    {fennaway::tools::HandPointer(32), fennaway::tools::HandPointer(64)},
                    fennaway::tools::kHandHotspot));
    ok &= Write(out.filePath("drag.ico"),
                fennaway::tools::IconFileBytes(
                    {fennaway::tools::DragPointer(32), fennaway::tools::DragPointer(64)}));
    ok &= WritePng(out.filePath("fennaway.png"), fennaway::tools::ApplicationIcon(128));
    // Exit codes: 0 when every file was written, 1 on any failure, 2 for wrong usage.
    return ok ? 0 : 1;
}
