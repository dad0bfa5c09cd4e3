// Replays the fuzzer's kept findings and seeds through the buffer parse.
#include "ReaderHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace fixture;

TEST(FuzzRegressions, ReplayThroughParseBytes) {
    const std::filesystem::path root = std::filesystem::path(FENNAWAY_SOURCE_DIR) / "fuzz";
    for (const char* folder : {"regressions", "seeds"}) {
        for (const auto& e : std::filesystem::directory_iterator(root / folder)) {
            if (!e.is_regular_file() || e.path().extension() == ".md")
                continue;
            SCOPED_TRACE(e.path().string());
            std::ifstream in(e.path(), std::ios::binary);
            const Bytes bytes{std::istreambuf_iterator<char>(in), {}};
            clsEXIF reader = PlainReader();
            const Outcome out = Read(reader, bytes);
            EXPECT_EQ(out.state == ParseState::Failed, !out.error.empty());
            std::string text;
            for (const std::int32_t tag : {271, 274, 282, 318, 33434, 34665, 37121, 37377}) {
                try {
                    reader.MetaInfo(tag, text);
                } catch (const ExifError& e) {
                    EXPECT_TRUE(e.Number() == 6 || e.Number() == 10 || e.Number() == 11);
                }
            }
        }
    }
}

} // namespace
