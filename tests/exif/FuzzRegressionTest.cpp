// Replays the fuzzers' kept findings and seeds: images through the buffer parse, exif.ini
// texts with their images through files.
#include "../../fuzz/IniFuzzInput.h"
#include "ReaderHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace fixture;

// Any exception other than ExifError escapes the loop, and gtest reports it as a failure. So only
// error numbers 6, 10 and 11 are allowed to come out of TagValue.
TEST(FuzzRegressions, ReplayFromMemory) {
    const std::filesystem::path root = std::filesystem::path(FENNAWAY_SOURCE_DIR) / "fuzz";
    for (const char* folder : {"regressions", "seeds"}) {
        for (const auto& e : std::filesystem::directory_iterator(root / folder)) {
            // Markdown notes in the folders are skipped; any other file is input.
            if (!e.is_regular_file() || e.path().extension() == ".md")
                continue;
            SCOPED_TRACE(e.path().string());
            std::ifstream in(e.path(), std::ios::binary);
            const Bytes bytes{std::istreambuf_iterator<char>(in), {}};
            ExifReader reader = PlainReader();
            const Outcome out = Read(reader, bytes);
            // The parse must be consistent: a failed state comes with an error text, and a
            // successful one has none.
            EXPECT_EQ(out.state == ParseState::Failed, !out.error.empty());
            std::string text;
            for (const std::int32_t tag : {271, 274, 282, 318, 33434, 34665, 37121, 37377}) {
                try {
                    reader.TagValue(tag, text);
                } catch (const ExifError& e) {
                    EXPECT_TRUE(e.Number() == 6 || e.Number() == 10 || e.Number() == 11);
                }
            }
        }
    }
}

// Each input is split into exif.ini text and an image, and both go into one folder the reader
// uses. exif.ini is rewritten for every input.
TEST(FuzzRegressions, ReplayIniThroughFiles) {
    const std::filesystem::path root = std::filesystem::path(FENNAWAY_SOURCE_DIR) / "fuzz";
    TempDir dir;
    int replayed = 0;
    for (const char* folder : {"regressions-ini", "seeds-ini"}) {
        for (const auto& e : std::filesystem::directory_iterator(root / folder)) {
            if (!e.is_regular_file() || e.path().extension() == ".md")
                continue;
            SCOPED_TRACE(e.path().string());
            std::ifstream in(e.path(), std::ios::binary);
            const Bytes bytes{std::istreambuf_iterator<char>(in), {}};
            const auto [ini, image] = fuzzinput::Split(bytes);
            dir.Write("exif.ini", ini);
            const std::string photo = dir.Write("photo.jpg", Bytes(image.begin(), image.end()));
            ExifReader reader(dir.Path().string());
            const std::optional<ExifError> failure = reader.Read(photo);
            const std::string error = failure ? failure->Description() : std::string();
            EXPECT_EQ(reader.State() == ParseState::Failed, !error.empty());
            // Even a failed read leaves a listing, the fixed failure message.
            EXPECT_FALSE(ListingOf(reader).empty());
            ++replayed;
        }
    }
    // This guards against empty or missing-input folders passing silently.
    EXPECT_GT(replayed, 0);
}

} // namespace
