// Writes the fuzzer's committed seed set, built with the test fixture builder.
#include "ExifFixture.h"
#include "IniFuzzInput.h"

#include <cstdio>
#include <fstream>
#include <string>

using namespace fixture;

namespace {

// Builds one image whose IFD0 and Exif lists mix ASCII, short, long, rational, signed rational,
// undefined and multi-value fields; little selects the byte order.
Blob Rich(bool little) {
    Blob b;
    b.little = little;
    b.ifd0 = {Ascii(271, "Canon"),
              Ascii(272, "Canon EOS 40D"),
              Short(274, 6),
              Rational(282, 72, 1),
              Rational(283, 72, 0),
              Short(296, 2),
              Ascii(306, "2021:08:31 10:00:00"),
              Rationals(318, 5, {{313, 1000}, {329, 1000}}),
              Long(34853, 0)};
    b.exif = {Rational(33434, 1, 250),
              Rational(33437, 28, 10),
              Ints(34855, 3, {100, 200}),
              Undefined(36864, "0230"),
              Undefined(37121, std::string("\1\2\3\0", 4)),
              SRational(37377, 691, 100),
              Rational(37378, 497, 100),
              SRational(37380, -1, 3),
              Undefined(37500, std::string("Nikon\0\2\x10"
                                           "AB",
                                           10)),
              Undefined(37510, std::string("ASCII\0\0\0Hello", 13)),
              Undefined(40960, "0100"),
              Long(40962, 640),
              Undefined(41728, "\3"),
              Ints(41493, 12, {0x3FF0000000000000ull}),
              Ints(37383, 8, {0xFFFF}),
              Long(40965, 10)};
    return b;
}

void Write(const std::string& dir, const std::string& name, const Bytes& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Each seed joins an exif.ini text to an image through fuzzinput::Join. The texts vary in line
// ends (LF, CR LF, lone CR), in case, and in embedded NUL and non-UTF-8 bytes.
void WriteIniSeeds(const std::string& dir) {
    const Bytes rich = Rich(true).Build();
    Blob padded;
    padded.ifd0 = {Ascii(271, "Canon   "),
                   Ascii(272, "\xC9"
                              "CLAIR"),
                   Short(274, 1)};
    padded.exif = {Undefined(36864, "0230")};
    const std::pair<const char*, std::string> seeds[] = {
        {"overlay.bin",
         "[Orientation]\n6=right-top\nFormat=@X (stored)\n[make]\ncanon=Canon Inc.\n"},
        {"exif-offset.bin", "[ExifOffset]\r\nFormat=@X@X\r\n[FNumber]\r\n2.8=f/2.8\r\n"},
        {"lone-cr.bin", "[Model]\rCanon EOS 40D=forty\r[ExifVersion]\rFormat=v@X\r"},
        {"nul-and-case.bin",
         "[MODEL]\n\xC3\xA9\x63lair= x " + std::string(1, '\0') + "y\n[Tag #34853]\n0=gps\n"},
        {"cp1252.bin", "[Model]\n\xE9"
                       "CLAIR=\x8A\n"},
    };
    for (const auto& [name, ini] : seeds) {
        // Only the overlay seed uses the rich image. The conditional yields a temporary, and
        // binding it to the const reference keeps it alive through the loop body.
        const Bytes& image = std::string_view(name).starts_with("overlay") ? rich : padded.Build();
        Write(dir, name, fuzzinput::Join(ini, image));
    }
}

} // namespace

int main(int argc, char** argv) {
    // Exits with 2 on a wrong argument count; the exif.ini seed folder is optional.
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER [INI_FOLDER]\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Each variant below starts from the same fixture builder and changes one setting, so every
    // seed differs from the rich image in a single way.
    Write(dir, "rich-ii.bin", Rich(true).Build());
    Write(dir, "rich-mm.bin", Rich(false).Build());
    Blob truncated = Rich(true);
    truncated.truncateTo = 200;
    Write(dir, "truncated.bin", truncated.Build());
    Blob empty;
    Write(dir, "empty-ifd0.bin", empty.Build());
    Blob late = Rich(false);
    late.prefix = Bytes(3900, 0xFF);
    Write(dir, "marker-late.bin", late.Build());
    Blob gap = Rich(true);
    gap.dataGap = 3500;
    Write(dir, "data-near-end.bin", gap.Build());
    Blob bad;
    // Field sets raw values directly rather than through the typed helpers.
    bad.ifd0 = {Ascii(271, "Canon"), Field(272, 13, 1, 0), Field(270, 2, 0x80000000u, 0)};
    Write(dir, "bad-type.bin", bad.Build());
    Write(dir, "no-marker.bin", Bytes(64, 0xD8));
    if (argc == 3) // exif.ini texts with an image, for fuzz_exif_ini
        WriteIniSeeds(argv[2]);
    return 0;
}
