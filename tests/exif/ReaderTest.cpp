// The reader's public members across its states, with real files where the file system counts.
#include "ReaderHelpers.h"
#include "exif/TagTable.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace fixture;
using fennaway::exif::StartRead;

// Runs f and catches only ExifError, passing its number and source out through whichever pointers
// are given. It returns "(no error)" when nothing is thrown; other exception types pass through.
std::string ErrorOf(const std::function<void()>& f, int* number = nullptr,
                    std::string* source = nullptr) {
    try {
        f();
    } catch (const ExifError& e) {
        if (number)
            *number = e.Number();
        if (source)
            *source = e.Source();
        return e.Description();
    }
    return "(no error)";
}

Bytes MakeModel() {
    Blob blob;
    blob.ifd0 = {Ascii(271, "Canon"), Ascii(272, "EOS")};
    return blob.Build();
}

// Before any read, the byte-order flag is false. Message throws error 91 under ListInfo, and
// TagValue throws 91 under MetaInfo without touching its text argument.
TEST(Reader, BeforeTheFirstFile) {
    ExifReader reader = PlainReader();
    EXPECT_FALSE(reader.IntelByteAlignment());
    int number = 0;
    std::string source;
    EXPECT_EQ(ErrorOf([&] { (void)reader.Message(); }, &number, &source),
              "No file has been read yet.");
    EXPECT_EQ(number, 91);
    EXPECT_EQ(source, "ListInfo");
    std::string text = "unchanged";
    EXPECT_EQ(ErrorOf([&] { reader.TagValue(271, text); }, &number, &source),
              "No file has been read yet.");
    EXPECT_EQ(number, 91);
    EXPECT_EQ(source, "MetaInfo");
    EXPECT_EQ(text, "unchanged");
}

// ForEachEntry hands out each tag name with its colon. TagValue returns 0 for an absent tag and
// writes the reason into its text argument. In NotExif it throws 10; after a failed read it throws
// 11. In both cases the text stays as it was. For the missing file, the empty file and the folder,
// Read returns error 1 while ReadOrThrow throws it, and a good read between them shows the reader
// recovers each time.
TEST(Reader, StatesFollowTheLastFile) {
    TempDir dir;
    const std::string exif = dir.Write("a.jpg", MakeModel());
    const std::string plain = dir.Write("b.jpg", std::string(5000, 'x'));
    const std::string empty = dir.Write("c.jpg", "");
    const std::string missing = (dir.Path() / "missing.jpg").string();

    ExifReader reader = PlainReader();
    ReadOrThrow(reader, exif);
    EXPECT_EQ(reader.State(), ParseState::Parsed);
    EXPECT_EQ(ListingOf(reader), "Make: Canon\r\nModel: EOS\r\n");
    const auto entriesOf = [](const ExifReader& r) {
        std::vector<std::string> entries;
        r.ForEachEntry([&](std::string_view tag, std::string_view text) {
            entries.push_back(std::string(tag) + "=" + std::string(text));
        });
        return entries;
    };
    EXPECT_EQ(entriesOf(reader), (std::vector<std::string>{"Make:=Canon", "Model:=EOS"}));
    EXPECT_EQ(reader.ReadRefusal(), "");
    std::string text;
    EXPECT_EQ(reader.TagValue(305, text), 0);
    EXPECT_EQ(text, "Tag 305 not found.");
    EXPECT_TRUE(reader.IntelByteAlignment());

    ReadOrThrow(reader, plain);
    EXPECT_EQ(ListingOf(reader), "File is not in EXIF format.");
    EXPECT_TRUE(entriesOf(reader).empty()); // never the earlier file's entries
    EXPECT_EQ(reader.ReadRefusal(), "");
    text = "kept";
    int number = 0;
    std::string source;
    EXPECT_EQ(ErrorOf([&] { reader.TagValue(271, text); }, &number, &source),
              "File is not in EXIF format.");
    EXPECT_EQ(number, 10);
    EXPECT_EQ(source, "MetaInfo");
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(reader.IntelByteAlignment()); // no marker: flag untouched

    for (const std::string& path : {missing, empty, dir.Path().string()}) {
        const std::optional<ExifError> handed = reader.Read(path); // no exception
        ASSERT_TRUE(handed.has_value());
        EXPECT_EQ(handed->Number(), 1);
        EXPECT_EQ(handed->Source(), "ReadMetaInfo");
        EXPECT_EQ(handed->Description(), "File not found.");
        EXPECT_EQ(ListingOf(reader), "Could not open the file.");
        EXPECT_FALSE(reader.Read(exif).has_value());
        EXPECT_EQ(ListingOf(reader), "Make: Canon\r\nModel: EOS\r\n");

        EXPECT_EQ(ErrorOf([&] { ReadOrThrow(reader, path); }, &number, &source), "File not found.");
        EXPECT_EQ(number, 1);
        EXPECT_EQ(source, "ReadMetaInfo");
        EXPECT_EQ(ListingOf(reader), "Could not open the file.");
        EXPECT_TRUE(entriesOf(reader).empty());
        EXPECT_EQ(ErrorOf([&] { reader.TagValue(271, text); }, &number), "Error parsing the file.");
        EXPECT_EQ(number, 11);
        EXPECT_EQ(text, "kept");
    }

    ReadOrThrow(reader, exif); // any state can follow any other; the same path reads again
    ReadOrThrow(reader, exif);
    EXPECT_EQ(ListingOf(reader), "Make: Canon\r\nModel: EOS\r\n");
}

// Only regular files are read: anything else has no length, like a folder, and is never
// opened (a device may act on being opened). The window says "File not found." for all of
// them; what each was stays beside it, for the command to say.
TEST(Reader, NonRegularFilesAreNotFound) {
    // A good read precedes each case, so every failure is shown replacing a parsed state. The link
    // to itself gives ELOOP and the 300-character name gives ENAMETOOLONG. /proc/self/status is a
    // regular file whose reported size is 0, so it counts as Empty. The link to /dev is followed
    // to a folder.
    TempDir dir;
    const std::string exif = dir.Write("a.jpg", MakeModel());
    const std::filesystem::path d = dir.Path();
    std::filesystem::create_directory_symlink("/dev", d / "dev-link");
    std::filesystem::create_symlink("/dev/zero", d / "zero-link.jpg");
    std::filesystem::create_symlink(d / "a.jpg", d / "good-link.jpg");
    std::filesystem::create_symlink(d / "loop.jpg", d / "loop.jpg");
    ASSERT_EQ(::mkfifo((d / "pipe.jpg").c_str(), 0600), 0);
    struct Case {
        std::string path;
        StartRead kind;
        int error = 0;
    } const cases[] = {
        {"/dev/zero", StartRead::NotRegular},
        {"/dev/null", StartRead::NotRegular},
        {(d / "zero-link.jpg").string(), StartRead::NotRegular},
        {(d / "pipe.jpg").string(), StartRead::NotRegular},
        {(d / "dev-link").string(), StartRead::Folder},
        {dir.Write("empty.jpg", ""), StartRead::Empty},
        {"/proc/self/status", StartRead::Empty},
        {(d / "loop.jpg").string(), StartRead::Missing, ELOOP},
        {(d / std::string(300, 'n')).string(), StartRead::Missing, ENAMETOOLONG},
        {(d / "missing.jpg").string(), StartRead::Missing, ENOENT},
    };
    ExifReader reader = PlainReader();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ReadOrThrow(reader, exif);
        int number = 0;
        EXPECT_EQ(ErrorOf([&] { ReadOrThrow(reader, c.path); }, &number), "File not found.");
        EXPECT_EQ(number, 1);
        EXPECT_EQ(reader.State(), ParseState::Failed);
        EXPECT_EQ(ListingOf(reader), "Could not open the file.");
        EXPECT_EQ(reader.LastFileStart().result, c.kind);
        EXPECT_EQ(reader.LastFileStart().error, c.error);
    }
    ReadOrThrow(reader, (d / "good-link.jpg").string()); // a link to a regular file is read
    EXPECT_EQ(ListingOf(reader), "Make: Canon\r\nModel: EOS\r\n");
    EXPECT_EQ(reader.LastFileStart().result, StartRead::Read);
}

// An exif.ini that is not a regular file has no entries; the next file shows its own tags.
TEST(Reader, IniThatIsNotAFile) {
    // The reader built from a folder looks for exif.ini inside it. A folder, and then a link to
    // /dev/null, standing at that path leave each next file listing only its own tags.
    TempDir dir;
    const std::string first = dir.Write("a.jpg", MakeModel());
    Blob other;
    other.ifd0 = {Ascii(271, "Nikon")};
    const std::string second = dir.Write("b.jpg", other.Build());
    ExifReader reader(dir.Path().string());
    ReadOrThrow(reader, first);
    std::filesystem::create_directory(dir.Path() / "exif.ini");
    ReadOrThrow(reader, second);
    EXPECT_EQ(reader.State(), ParseState::Parsed);
    EXPECT_EQ(ListingOf(reader), "Make: Nikon\r\n");
    std::filesystem::remove(dir.Path() / "exif.ini");
    std::filesystem::create_symlink("/dev/null", dir.Path() / "exif.ini");
    ReadOrThrow(reader, first);
    EXPECT_EQ(ListingOf(reader), "Make: Canon\r\nModel: EOS\r\n");
}

// Type 13 in the second entry fails the whole read. The listing then hides Canon's entries from
// the read before, and the next good read lists normally again.
TEST(Reader, FailedParseHidesEarlierEntries) {
    Blob bad;
    bad.ifd0 = {Ascii(271, "Nikon"), Field(270, 13, 1, 0)};
    ExifReader reader = PlainReader();
    Read(reader, MakeModel());
    const Outcome out = Read(reader, bad.Build());
    EXPECT_EQ(out.error, "Unknown value type 13.");
    EXPECT_EQ(out.list, "Could not open the file.");
    EXPECT_EQ(Read(reader, MakeModel()).list, "Make: Canon\r\nModel: EOS\r\n");
}

TEST(Reader, OnlyTheFirst4096BytesOfAFile) {
    Blob blob;
    // Tag 270 is an ASCII entry whose count of 200 is too long to fit in the entry, so it points
    // to out-of-line data.
    blob.ifd0 = {Field(270, 2, 200, 0)};
    Bytes bytes = blob.Build();
    bytes.resize(4100, 'y');
    // The offset puts the value's first byte 2 bytes before the end of the window. Only "yy" is
    // read, even though 'y' continues past byte 4096.
    const std::uint32_t offset = static_cast<std::uint32_t>(4096 - 2 - blob.BaseOffset());
    // Writes into the first entry's value field: 8 header bytes, 2 count bytes, then tag, type and
    // count (8 bytes).
    std::memcpy(&bytes[blob.BaseOffset() + 8 + 2 + 8], &offset, 4);
    TempDir dir;
    ExifReader reader = PlainReader();
    ReadOrThrow(reader, dir.Write("long.jpg", bytes));
    EXPECT_EQ(ListingOf(reader), "ImageDescription: yy\r\n");

    // a marker that starts after the window is not seen
    Bytes late(4096, 'z');
    const Bytes good = MakeModel();
    late.insert(late.end(), good.begin(), good.end());
    ReadOrThrow(reader, dir.Write("late.jpg", late));
    EXPECT_EQ(reader.State(), ParseState::NotExif);
}

// A file that cannot be opened reads as NotExif. ReadRefusal keeps the system's reason text for
// callers that report it.
TEST(Reader, UnreadableFileIsNotExif) {
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root: permissions do not stop reading";
    TempDir dir;
    const std::string path = dir.Write("locked.jpg", MakeModel());
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    ExifReader reader = PlainReader();
    ReadOrThrow(reader, path);
    EXPECT_EQ(reader.State(), ParseState::NotExif);
    EXPECT_EQ(ListingOf(reader), "File is not in EXIF format.");
    EXPECT_EQ(reader.ReadRefusal(), "Permission denied"); // for callers that must say why
}

// The separator is added only when the folder does not already end with it. The second argument
// picks which separator is used.
TEST(Reader, IniPathBesideTheProgram) {
    EXPECT_EQ(ExifReader("/opt/fennaway").IniPath(), "/opt/fennaway/exif.ini");
    EXPECT_EQ(ExifReader("/").IniPath(), "/exif.ini");
    EXPECT_EQ(ExifReader("C:\\", '\\').IniPath(), "C:\\exif.ini");
    EXPECT_EQ(ExifReader("C:\\Prog", '\\').IniPath(), "C:\\Prog\\exif.ini");
}

TEST(Reader, TagNames) {
    const std::vector<std::pair<std::int32_t, const char*>> names = {
        {270, "ImageDescription"},
        {271, "Make"},
        {272, "Model"},
        {274, "Orientation"},
        {282, "XResolution"},
        {283, "YResolution"},
        {296, "ResolutionUnit"},
        {305, "Software"},
        {306, "DateTime"},
        {318, "WhitePoint"},
        {319, "PrimaryChromaticities"},
        {529, "YCbCrCoefficients"},
        {531, "YCbCrPositioning"},
        {532, "ReferenceBlackWhite"},
        {33432, "Copyright"},
        {34665, "ExifOffset"},
        {33434, "ExposureTime"},
        {33437, "FNumber"},
        {34850, "ExposureProgram"},
        {34855, "ISOSpeedRatings"},
        {36864, "ExifVersion"},
        {36867, "DateTimeOriginal"},
        {36868, "DateTimeDigitized"},
        {37121, "ComponentsConfiguration"},
        {37122, "CompressedBitsPerPixel"},
        {37377, "ShutterSpeedValue"},
        {37378, "ApertureValue"},
        {37379, "BrightnessValue"},
        {37380, "ExposureBiasValue"},
        {37381, "MaxApertureValue"},
        {37382, "SubjectDistance"},
        {37383, "MeteringMode"},
        {37384, "LightSource"},
        {37385, "Flash"},
        {37386, "FocalLength"},
        {37500, "MakerNote"},
        {37510, "UserComment"},
        {37520, "SubsecTime"},
        {37521, "SubsecTimeOriginal"},
        {37522, "SubsecTimeDigitized"},
        {40960, "FlashPixVersion"},
        {40961, "ColorSpace"},
        {40962, "ExifImageWidth"},
        {40963, "ExifImageHeight"},
        {40964, "RelatedSoundFile"},
        {40965, "ExifInteroperabilityOffset"},
        {41486, "FocalPlaneXResolution"},
        {41487, "FocalPlaneYResolution"},
        {41488, "FocalPlaneResolutionUnit"},
        {41493, "ExposureIndex"},
        {41495, "SensingMethod"},
        {41728, "FileSource"},
        {41729, "SceneType"},
        {41730, "CFAPattern"},
        // generated names
        {0, "Tag #0"},
        {256, "Tag #256"},
        {34853, "Tag #34853"},
        {65535, "Tag #65535"},
        {513, "Tag #513"},
    };
    // Each name as an entry of that tag shows it.
    for (const auto& [number, name] : names) {
        Blob blob;
        // A value of 0 keeps tag 34665 from leading to a sub-directory, so ExifOffset can be
        // tested like every other name.
        blob.ifd0 = {Short(static_cast<std::uint16_t>(number), 0)}; // 0: no Exif directory
        EXPECT_EQ(Read(blob.Build()).list, std::string(name) + ": 0\r\n") << number;
    }
    // Numbers outside the 16-bit tag range have no table entry at all.
    EXPECT_EQ(fennaway::exif::FindTag(-1), nullptr);
    EXPECT_EQ(fennaway::exif::FindTag(65536), nullptr);
}

// Reading into b after a, with a different outcome, leaves a's listing as it was.
TEST(Reader, SeparateReadersShareNothing) {
    ExifReader a = PlainReader();
    ExifReader b = PlainReader();
    Read(a, MakeModel());
    Read(b, Bytes(100, 'x'));
    EXPECT_EQ(ListingOf(a), "Make: Canon\r\nModel: EOS\r\n");
    EXPECT_EQ(ListingOf(b), "File is not in EXIF format.");
}

} // namespace
