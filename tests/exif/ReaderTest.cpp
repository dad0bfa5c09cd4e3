// The reader's public members across its states, with real files where the file system counts.
#include "ReaderHelpers.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include <cstring>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace fixture;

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

TEST(Reader, BeforeTheFirstFile) {
    clsEXIF reader = PlainReader();
    EXPECT_EQ(reader.ImageFile(), "");
    EXPECT_FALSE(reader.IntelByteAlignment());
    EXPECT_EQ(reader.GetTagName(271), "Make");
    int number = 0;
    std::string source;
    EXPECT_EQ(ErrorOf([&] { (void)reader.ListInfo(); }, &number), "No file has been read yet.");
    EXPECT_EQ(number, 91);
    std::string text = "unchanged";
    EXPECT_EQ(ErrorOf([&] { reader.MetaInfo(271, text); }, &number, &source),
              "No file has been read yet.");
    EXPECT_EQ(number, 91);
    EXPECT_EQ(source, "MetaInfo");
    EXPECT_EQ(text, "unchanged");
}

TEST(Reader, StatesFollowTheLastFile) {
    TempDir dir;
    const std::string exif = dir.Write("a.jpg", MakeModel());
    const std::string plain = dir.Write("b.jpg", std::string(5000, 'x'));
    const std::string empty = dir.Write("c.jpg", "");
    const std::string missing = (dir.Path() / "missing.jpg").string();

    clsEXIF reader = PlainReader();
    reader.ImageFile(exif);
    EXPECT_EQ(reader.State(), ParseState::Parsed);
    EXPECT_EQ(reader.ListInfo(), "Make: Canon\r\nModel: EOS\r\n");
    const auto entriesOf = [](const clsEXIF& r) {
        std::vector<std::string> entries;
        r.ForEachEntry([&](std::string_view name, std::string_view text) {
            entries.push_back(std::string(name) + "=" + std::string(text));
        });
        return entries;
    };
    EXPECT_EQ(entriesOf(reader), (std::vector<std::string>{"Make=Canon", "Model=EOS"}));
    EXPECT_EQ(reader.ReadRefusal(), "");
    std::string text;
    EXPECT_EQ(reader.MetaInfo(305, text), 0);
    EXPECT_EQ(text, "Tag 305 not found.");
    EXPECT_TRUE(reader.IntelByteAlignment());

    reader.ImageFile(plain);
    EXPECT_EQ(reader.ImageFile(), plain);
    EXPECT_EQ(reader.ListInfo(), "File is not in EXIF format.");
    EXPECT_TRUE(entriesOf(reader).empty()); // never the earlier file's entries
    EXPECT_EQ(reader.ReadRefusal(), "");
    text = "kept";
    int number = 0;
    std::string source;
    EXPECT_EQ(ErrorOf([&] { reader.MetaInfo(271, text); }, &number, &source),
              "File is not in EXIF format.");
    EXPECT_EQ(number, 10);
    EXPECT_EQ(source, "MetaInfo");
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(reader.IntelByteAlignment()); // no marker: flag untouched

    for (const std::string& path : {missing, empty, dir.Path().string()}) {
        const std::optional<ExifError> handed = reader.TryImageFile(path); // no exception
        ASSERT_TRUE(handed.has_value());
        EXPECT_EQ(handed->Number(), 1);
        EXPECT_EQ(handed->Source(), "ReadMetaInfo");
        EXPECT_EQ(handed->Description(), "File not found.");
        EXPECT_EQ(reader.ListInfo(), "Could not open the file.");
        EXPECT_FALSE(reader.TryImageFile(exif).has_value());
        EXPECT_EQ(reader.ListInfo(), "Make: Canon\r\nModel: EOS\r\n");

        EXPECT_EQ(ErrorOf([&] { reader.ImageFile(path); }, &number, &source), "File not found.");
        EXPECT_EQ(number, 1);
        EXPECT_EQ(source, "ReadMetaInfo");
        EXPECT_EQ(reader.ImageFile(), path);
        EXPECT_EQ(reader.ListInfo(), "Could not open the file.");
        EXPECT_TRUE(entriesOf(reader).empty());
        EXPECT_EQ(ErrorOf([&] { reader.MetaInfo(271, text); }, &number), "Error parsing the file.");
        EXPECT_EQ(number, 11);
        EXPECT_EQ(text, "kept");
    }

    reader.ImageFile(exif); // any state can follow any other; the same path reads again
    reader.ImageFile(exif);
    EXPECT_EQ(reader.ListInfo(), "Make: Canon\r\nModel: EOS\r\n");
}

// Only regular files are read: anything else has no length, like a folder, and is never
// opened (a device may act on being opened).
TEST(Reader, NonRegularFilesAreNotFound) {
    TempDir dir;
    const std::string exif = dir.Write("a.jpg", MakeModel());
    const std::filesystem::path d = dir.Path();
    std::filesystem::create_directory_symlink("/dev", d / "dev-link");
    std::filesystem::create_symlink("/dev/zero", d / "zero-link.jpg");
    std::filesystem::create_symlink(d / "a.jpg", d / "good-link.jpg");
    clsEXIF reader = PlainReader();
    for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/null"),
                                    (d / "zero-link.jpg").string(), (d / "dev-link").string()}) {
        SCOPED_TRACE(path);
        reader.ImageFile(exif);
        int number = 0;
        EXPECT_EQ(ErrorOf([&] { reader.ImageFile(path); }, &number), "File not found.");
        EXPECT_EQ(number, 1);
        EXPECT_EQ(reader.State(), ParseState::Failed);
        EXPECT_EQ(reader.ListInfo(), "Could not open the file.");
    }
    reader.ImageFile((d / "good-link.jpg").string()); // a link to a regular file is read
    EXPECT_EQ(reader.ListInfo(), "Make: Canon\r\nModel: EOS\r\n");
}

// An exif.ini that is not a regular file has no entries; the next file shows its own tags.
TEST(Reader, IniThatIsNotAFile) {
    TempDir dir;
    const std::string first = dir.Write("a.jpg", MakeModel());
    Blob other;
    other.ifd0 = {Ascii(271, "Nikon")};
    const std::string second = dir.Write("b.jpg", other.Build());
    clsEXIF reader(dir.Path().string());
    reader.ImageFile(first);
    std::filesystem::create_directory(dir.Path() / "exif.ini");
    reader.ImageFile(second);
    EXPECT_EQ(reader.State(), ParseState::Parsed);
    EXPECT_EQ(reader.ListInfo(), "Make: Nikon\r\n");
    std::filesystem::remove(dir.Path() / "exif.ini");
    std::filesystem::create_symlink("/dev/null", dir.Path() / "exif.ini");
    reader.ImageFile(first);
    EXPECT_EQ(reader.ListInfo(), "Make: Canon\r\nModel: EOS\r\n");
}

TEST(Reader, FailedParseHidesEarlierEntries) {
    Blob bad;
    bad.ifd0 = {Ascii(271, "Nikon"), Field(270, 13, 1, 0)};
    clsEXIF reader = PlainReader();
    Read(reader, MakeModel());
    const Outcome out = Read(reader, bad.Build());
    EXPECT_EQ(out.error, "Unknown value type 13.");
    EXPECT_EQ(out.list, "Could not open the file.");
    EXPECT_EQ(Read(reader, MakeModel()).list, "Make: Canon\r\nModel: EOS\r\n");
}

TEST(Reader, OnlyTheFirst4096BytesOfAFile) {
    Blob blob;
    blob.ifd0 = {Field(270, 2, 200, 0)};
    Bytes bytes = blob.Build();
    bytes.resize(4100, 'y');
    const std::uint32_t offset = static_cast<std::uint32_t>(4096 - 2 - blob.BaseOffset());
    std::memcpy(&bytes[blob.BaseOffset() + 8 + 2 + 8], &offset, 4);
    TempDir dir;
    clsEXIF reader = PlainReader();
    reader.ImageFile(dir.Write("long.jpg", bytes));
    EXPECT_EQ(reader.ListInfo(), "ImageDescription: yy\r\n");

    // a marker that starts after the window is not seen
    Bytes late(4096, 'z');
    const Bytes good = MakeModel();
    late.insert(late.end(), good.begin(), good.end());
    reader.ImageFile(dir.Write("late.jpg", late));
    EXPECT_EQ(reader.State(), ParseState::NotExif);
}

TEST(Reader, UnreadableFileIsNotExif) {
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root: permissions do not stop reading";
    TempDir dir;
    const std::string path = dir.Write("locked.jpg", MakeModel());
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    clsEXIF reader = PlainReader();
    reader.ImageFile(path);
    EXPECT_EQ(reader.State(), ParseState::NotExif);
    EXPECT_EQ(reader.ListInfo(), "File is not in EXIF format.");
    EXPECT_EQ(reader.ReadRefusal(), "Permission denied"); // for callers that must say why
}

TEST(Reader, IniPathBesideTheProgram) {
    EXPECT_EQ(clsEXIF("/opt/fennaway").IniPath(), "/opt/fennaway/exif.ini");
    EXPECT_EQ(clsEXIF("/").IniPath(), "/exif.ini");
    EXPECT_EQ(clsEXIF("C:\\", '\\').IniPath(), "C:\\exif.ini");
    EXPECT_EQ(clsEXIF("C:\\Prog", '\\').IniPath(), "C:\\Prog\\exif.ini");
}

TEST(Reader, TagDictionary) {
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
        {-1, "Tag #-1"},
        {513, "Tag #513"},
    };
    clsEXIF reader = PlainReader();
    for (const auto& [number, name] : names)
        EXPECT_EQ(reader.GetTagName(number), name) << number;
}

TEST(Reader, SeparateReadersShareNothing) {
    clsEXIF a = PlainReader();
    clsEXIF b = PlainReader();
    Read(a, MakeModel());
    Read(b, Bytes(100, 'x'));
    EXPECT_EQ(a.ListInfo(), "Make: Canon\r\nModel: EOS\r\n");
    EXPECT_EQ(b.ListInfo(), "File is not in EXIF format.");
}

} // namespace
