// The real photos of the corpus: every file reads into a state, and the tags that ExifTool
// can turn into the same text agree with it.
#include "ReaderHelpers.h"
#include "support/ShellCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using fennaway::testing::CommandOutput;
using fennaway::testing::ShellQuote;

using namespace fixture;
namespace fs = std::filesystem;

// Collects the regular files in the corpus folder whose extension, lowercased, is .jpg or .jpeg.
// The error_code overload turns a missing folder into an empty list instead of an exception, and
// both tests then skip. The list is sorted by path, so both tests and their printed counts visit
// the files in the same order.
std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(FENNAWAY_CORPUS_DIR, ec)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (e.is_regular_file() && (ext == ".jpg" || ext == ".jpeg"))
            files.push_back(e.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Reads at most n bytes from the start of the file. gcount shrinks the buffer when the file is
// shorter, so a 1000-byte file gives a 1000-byte window, not 4096 bytes with trailing zeros.
Bytes FirstBytes(const std::string& path, std::size_t n) {
    std::ifstream in(path, std::ios::binary);
    Bytes bytes(n);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(n));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

TEST(Corpus, EveryFileReadsIntoAState) {
    const auto files = CorpusFiles();
    if (files.empty())
        GTEST_SKIP() << "corpus folder " << FENNAWAY_CORPUS_DIR << " is absent or empty";
    ExifReader reader = PlainReader();
    std::map<ParseState, int> states;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::string error;
        // A failed read must raise ExifError number 1. Its description is kept so that the Failed
        // case below can check that one was given.
        try {
            ReadOrThrow(reader, file);
        } catch (const ExifError& e) {
            EXPECT_EQ(e.Number(), 1);
            error = e.Description();
        }
        // The listing is taken whatever the outcome, because each state has its own rule for what
        // the listing must say.
        const std::string list = ListingOf(reader);
        ++states[reader.State()];
        switch (reader.State()) {
        case ParseState::Parsed:
            EXPECT_TRUE(error.empty());
            // A parsed file lists nothing or rows that each end in CRLF, so the last character
            // pair must be CRLF.
            EXPECT_TRUE(list.empty() || list.ends_with("\r\n"));
            break;
        case ParseState::NotExif:
            EXPECT_EQ(list, "File is not in EXIF format.");
            break;
        case ParseState::Failed:
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(list, "Could not open the file.");
            break;
        }
        // the buffer parse sees the same window as the file read
        ExifReader other = PlainReader();
        (void)other.ReadBytes(FirstBytes(file, 4096));
        EXPECT_EQ(other.State(), reader.State());
        EXPECT_EQ(ListingOf(other), list);
    }
    // Prints a tally per state to the test log; it asserts nothing.
    std::printf("corpus: %d parsed, %d not EXIF, %d failed\n", states[ParseState::Parsed],
                states[ParseState::NotExif], states[ParseState::Failed]);
}

// ---- differential test against ExifTool ----

struct ToolTag {
    std::string dir;    // IFD0, ExifIFD, ...
    int id = 0;         // tag number
    std::string name;   // ExifTool's name
    std::string format; // stored format: string, int16u, rational64u, undef, ...
    // Number of values, taken from the brackets after the format.
    int count = 0;
    // Stays -1 when no hex-dump line with an address follows the tag line; such tags are skipped
    // by the comparison.
    long offset = -1; // file offset of the data
    // Size of the stored data, read from the number after the opening parenthesis.
    long bytes = 0;
};

// Splits the output of a multi-file run at its "======== path" lines.
std::map<std::string, std::string> PerFile(const std::string& out) {
    std::map<std::string, std::string> parts;
    std::istringstream in(out);
    std::string line, current;
    while (std::getline(in, line)) {
        // A header line has 9 characters before the path, and the path becomes the key for the
        // lines that follow.
        if (line.starts_with("======== ")) {
            current = line.substr(9);
            continue;
        }
        // Lines before the first header belong to no file and are dropped. The newline that
        // getline removed is put back.
        if (!current.empty())
            parts[current] += line + "\n";
    }
    return parts;
}

// Rebuilds ExifTool's directory entries from its -v3 dump. A line's depth is its count of '|'
// characters. A directory header names the entries one level deeper. A tag line gives the id,
// size, format and count. The line before it gives the name, and the line after it may give the
// data's file offset. For example, the line "| | - Tag 0x010f (6 bytes, string[6]):" gives depth
// 2, id 271, 6 bytes, format "string" and count 6.
std::vector<ToolTag> ParseVerbose(const std::string& text) {
    std::vector<ToolTag> tags;
    std::map<int, std::string> dirAtDepth;
    std::istringstream in(text);
    std::string line, previous;
    bool wantOffset = false;
    while (std::getline(in, line)) {
        const int depth = static_cast<int>(std::count(line.begin(), line.end(), '|'));
        const std::size_t plus = line.find("+ [");
        // Only counts as a header when "+ [" is the first character that is not a space or bar, so
        // the same text inside a value is not mistaken for one.
        if (plus != std::string::npos && line.find(" directory") != std::string::npos &&
            line.find_first_not_of(" |") == plus) {
            const std::size_t end = line.find(' ', plus + 3);
            // The name runs from after "+ [" to the next space; "+ [IFD0 directory" gives "IFD0".
            // It is stored for depth + 1 because the entries are indented one bar deeper than
            // their header.
            dirAtDepth[depth + 1] = line.substr(plus + 3, end - plus - 3);
            // Cleared so that the line after a header is not read as the previous tag's offset.
            wantOffset = false;
            continue;
        }
        const std::size_t tagAt = line.find("- Tag 0x");
        if (tagAt != std::string::npos && line.find_first_not_of(" |") == tagAt) {
            ToolTag t;
            t.dir = dirAtDepth[depth];
            t.id = std::stoi(line.substr(tagAt + 8, 4), nullptr, 16);
            const std::size_t open = line.find('(', tagAt);
            const std::size_t fmt = line.find("bytes, ", open);
            const std::size_t bracket = line.find('[', fmt);
            // A tag line without "(", "bytes, " and "[" in that order is skipped, but it still
            // becomes `previous`.
            if (open == std::string::npos || fmt == std::string::npos ||
                bracket == std::string::npos) {
                previous = line;
                continue; // no format: not a directory entry of interest
            }
            // stol stops at the first non-digit, so it reads only the byte count after the
            // parenthesis.
            t.bytes = std::stol(line.substr(open + 1));
            t.format = line.substr(fmt + 7, bracket - fmt - 7);
            t.count = std::atoi(line.c_str() + bracket + 1);
            // The name sits on the line before, between ")  " and " = ". It stays empty when that
            // line has no ")  ", and such a tag then finds no ExifTool value.
            const std::size_t paren = previous.find(")  ");
            if (paren != std::string::npos) {
                const std::size_t nameEnd = previous.find(" = ", paren);
                t.name = previous.substr(paren + 3, nameEnd - paren - 3);
            }
            tags.push_back(t);
            wantOffset = true;
        } else if (wantOffset) {
            const std::size_t hex = line.find_first_not_of(" |");
            const std::size_t colon = line.find(':', hex);
            // Only a prefix of at most 8 characters before a colon is taken as the hex address.
            // Any other next line leaves the offset at -1, and the flag is cleared either way.
            if (hex != std::string::npos && colon != std::string::npos && colon - hex <= 8)
                tags.back().offset = std::stol(line.substr(hex, colon - hex), nullptr, 16);
            wantOffset = false;
        }
        previous = line;
    }
    return tags;
}

// Splits on whitespace; an empty or blank string gives no tokens.
std::vector<std::string> Tokens(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string t; in >> t;)
        out.push_back(t);
    return out;
}

// The whole string must parse, and it must be finite. "1/3" fails because strtod stops at '/',
// "inf" fails the finiteness check, and "" fails outright.
bool Numeric(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(v);
}

// n / d rounded to `decimals` digits, halves away from zero, in exact integer arithmetic:
// nothing here shares the reader's floating-point formatting.
std::string RoundedQuotient(std::int64_t n, std::int64_t d, int decimals) {
    // The sign is taken from the operands and the rounding is done on magnitudes, which is what
    // makes halves round away from zero.
    const bool negative = (n < 0) != (d < 0);
    const std::uint64_t un = static_cast<std::uint64_t>(n < 0 ? -n : n);
    const std::uint64_t ud = static_cast<std::uint64_t>(d < 0 ? -d : d);
    std::uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // Adding ud before dividing by 2·ud rounds half up on the magnitude. For 1/4 at one decimal
    // this gives (20 + 4) / 8 = 3, which prints as "0.3". For 1/8 it gives 28 / 16 = 1, which
    // prints as "0.1".
    const std::uint64_t units = (2 * un * scale + ud) / (2 * ud);
    std::string text = std::to_string(units / scale);
    if (decimals > 0) {
        // The remainder is left-padded with zeros to `decimals` digits. For example, units 1005 at
        // three decimals gives "1" and "005", so "1.005".
        std::string fraction = std::to_string(units % scale);
        text +=
            "." + std::string(static_cast<std::size_t>(decimals) - fraction.size(), '0') + fraction;
    }
    // The minus sign is added only for a non-zero result, so -1/100 at one decimal prints as "0.0"
    // and never "-0.0".
    return (negative && units != 0 ? "-" : "") + text;
}

// A floating value rounded by printf; none near a tie, where the reader's decimal rounding
// and printf's binary one may differ.
std::optional<std::string> Rounded(double v, int decimals) {
    const double scaled = std::fabs(v) * std::pow(10.0, decimals);
    // A fractional part within 1e-6 of one half counts as a tie, and such a value is left
    // uncompared.
    if (std::fabs(scaled - std::floor(scaled) - 0.5) < 1e-6)
        return std::nullopt;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return std::string(buf);
}

// Whether the EXIF block of the window is little-endian.
bool LittleEndian(const Bytes& window) {
    // The length is given explicitly so that the string keeps its NUL; a plain literal would stop
    // before it.
    static const std::string marker("Exif\0", 5);
    const auto at = std::search(window.begin(), window.end(), marker.begin(), marker.end());
    // at[6] and at[7] are the two byte-order characters after "Exif\0\0". Anything other than
    // "II", including a window with no marker, is treated as big-endian.
    return at != window.end() && window.end() - at > 7 && at[6] == 'I' && at[7] == 'I';
}

// Assembles the 4 bytes at window offset `at` in the given order; 01 00 00 00 reads as 1
// little-endian and as 16777216 big-endian. The caller must keep at + 4 inside the window, which
// the test's bounds check on offset and size provides.
std::int64_t Stored32(const Bytes& window, long at, bool little, bool isSigned) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t{window[static_cast<std::size_t>(at + i)]} << (8 * (little ? i : 3 - i));
    return isSigned ? static_cast<std::int32_t>(v) : static_cast<std::int64_t>(v);
}

// The text the reader must show for ExifTool's raw value, or nullopt where the rules do not
// lead from one to the other.
// For strings ExifTool stops at the first NUL and drops trailing blanks, where the reader
// keeps every stored byte but NULs: the expected text is then the stored bytes that ExifTool
// located, provided they begin with ExifTool's value. Rationals are rounded from the stored
// numerator and denominator, which must agree with ExifTool's quotient.
std::optional<std::string> Expected(const ToolTag& t, const std::string& raw, const Bytes& window) {
    const auto tokens = Tokens(raw);
    double v = 0;
    if (t.format == "string") {
        std::string stored(window.begin() + t.offset, window.begin() + t.offset + t.bytes);
        // Removing the NULs mirrors the reader, so stored "Canon\0\0" becomes "Canon".
        std::erase(stored, '\0');
        if (std::any_of(stored.begin(), stored.end(), [](char c) { return c & 0x80; }))
            return std::nullopt; // decoding of 8-bit text is tested with fixtures
        // The trailing blanks are trimmed only for the prefix check; the expected text returned
        // keeps them.
        std::string trimmed = stored;
        while (!trimmed.empty() && trimmed.back() == ' ')
            trimmed.pop_back();
        EXPECT_TRUE(trimmed.starts_with(raw))
            << t.name << ": ExifTool " << raw << ", stored " << stored;
        return stored;
    }
    if (t.format.starts_with("int")) {
        // The reader must print an integer exactly as ExifTool's first token; a non-numeric first
        // token leaves the tag uncompared.
        if (tokens.empty() || !Numeric(tokens[0], v))
            return std::nullopt;
        return tokens[0];
    }
    if (t.format == "undef") {
        switch (t.id) {
        case 36864:
        case 40960: {
            // Raw values other than four characters are skipped. Otherwise the leading digits of
            // the first two characters form the number before the point and the last two follow
            // it, so "0220" becomes "2.20".
            if (raw.size() != 4)
                return std::nullopt;
            int major = 0; // the leading digits of the first two characters
            for (std::size_t i = 0; i < 2 && raw[i] >= '0' && raw[i] <= '9'; ++i)
                major = major * 10 + (raw[i] - '0');
            return std::to_string(major) + "." + raw.substr(2);
        }
        case 37121: {
            static const char* kLetters[] = {"", "Y", "Cb", "Cr", "R", "G", "B"};
            std::string text;
            // Each of up to four codes from 0 to 6 becomes its letters, and 0 adds nothing, so "1
            // 2 3 0" gives "YCbCr". Any other code makes the tag uncompared.
            for (std::size_t i = 0; i < 4 && i < tokens.size(); ++i) {
                if (!Numeric(tokens[i], v) || v < 0 || v > 6)
                    return std::nullopt;
                text += kLetters[static_cast<int>(v)];
            }
            return text;
        }
        case 41728:
        case 41729:
            return tokens.empty() ? std::nullopt : std::optional(tokens[0]);
        default:
            return std::nullopt;
        }
    }
    if (t.format != "rational64u" && t.format != "rational64s")
        return std::nullopt;
    const bool isSigned = t.format == "rational64s";
    // ExifTool must report one number per rational, and the size must be 8 bytes each; otherwise
    // the stored bytes cannot be paired with its values.
    if (tokens.empty() || tokens.size() != static_cast<std::size_t>(t.count) ||
        t.bytes != 8L * t.count)
        return std::nullopt;
    const bool little = LittleEndian(window);
    std::vector<std::pair<std::int64_t, std::int64_t>> stored;
    for (int k = 0; k < t.count; ++k) {
        const std::int64_t n = Stored32(window, t.offset + 8 * k, little, isSigned);
        const std::int64_t d = Stored32(window, t.offset + 8 * k + 4, little, isSigned);
        if (d == 0 || !Numeric(tokens[static_cast<std::size_t>(k)], v))
            return std::nullopt; // zero denominators are the implementer's choice
        stored.emplace_back(n, d);
    }
    // Resets v to the first token, because the loop above left it holding the last one.
    Numeric(tokens[0], v); // ExifTool's value of the first rational
    const auto [n, d] = stored[0];
    const double q = static_cast<double>(n) / static_cast<double>(d);
    // For these three ids ExifTool reports a value derived from the fraction, so only the other
    // ids are checked against the stored quotient. The tolerance is relative above 1 and absolute
    // below it.
    const bool derived = t.id == 37377 || t.id == 37378 || t.id == 37381;
    if (!derived) {
        EXPECT_NEAR(v, q, 1e-6 * std::max(1.0, std::fabs(q))) << t.name << ": bytes misread";
    }
    if (!isSigned) {
        switch (t.id) {
        case 282:
        case 283:
        case 33437:
        case 37382:
        case 37386:
        case 41486:
        case 41487:
            // Rounded from the stored fraction to one decimal, so 72/1 gives "72.0".
            return RoundedQuotient(n, d, 1);
        case 37378:
        case 37381: // ExifTool gives the f-number itself
            return Rounded(v, 1);
        case 33434:
            // The reciprocal is rounded to a whole number, so 1/250 gives "250". A zero numerator
            // has no reciprocal and is skipped.
            return n == 0 ? std::nullopt : std::optional(RoundedQuotient(d, n, 0));
        default:
            break;
        }
    } else {
        switch (t.id) {
        case 37377: // ExifTool gives the exposure time
            // The reciprocal of ExifTool's value is rounded to a whole number, and a zero value is
            // skipped.
            return v == 0 ? std::nullopt : Rounded(1 / v, 0);
        case 37380:
            return RoundedQuotient(n, d, 1);
        default:
            break;
        }
    }
    if (t.count < 2)
        return std::to_string(n) + "/" + std::to_string(d);
    std::string text;
    // Each rational is given to three decimals and the results are joined by '/', so 1/1, 30/1 and
    // 1234/100 give "1.000/30.000/12.340".
    for (std::size_t i = 0; i < stored.size(); ++i)
        text += (i ? "/" : "") + RoundedQuotient(stored[i].first, stored[i].second, 3);
    return text;
}

TEST(Corpus, AgreesWithExifTool) {
    const auto files = CorpusFiles();
    if (files.empty())
        GTEST_SKIP() << "corpus folder " << FENNAWAY_CORPUS_DIR << " is absent or empty";
    // The test skips unless the exiftool command runs and exits with 0.
    if (std::system("exiftool -ver >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "exiftool is not installed (Debian: libimage-exiftool-perl)";
    // All the files go on one shell-quoted command line, so ExifTool runs twice in total instead
    // of twice per file.
    std::string list;
    for (const auto& f : files)
        list += " " + ShellQuote(f);
    // The verbose dump supplies each tag's format, count and file offset. It is split per file,
    // and stderr is discarded.
    const auto verbose =
        PerFile(CommandOutput("exiftool -v3 -ignoreMinorErrors" + list + " 2>/dev/null"));
    // This run gives one "-Group:Name=value" line per tag, with numeric values because of -n.
    const auto values = PerFile(CommandOutput("exiftool -args -n -G1" + list + " 2>/dev/null"));

    int compared = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        ExifReader reader = PlainReader();
        try {
            ReadOrThrow(reader, file);
        } catch (const ExifError&) {
        }
        // Only files the reader parsed have tags to compare.
        if (reader.State() != ParseState::Parsed)
            continue;
        std::map<std::string, std::string> tool;
        if (const auto v = values.find(file); v != values.end()) {
            std::istringstream in(v->second);
            for (std::string line; std::getline(in, line);) {
                const std::size_t eq = line.find('=');
                if (line.starts_with("-") && eq != std::string::npos)
                    tool.emplace(line.substr(1, eq - 1), line.substr(eq + 1));
            }
        }
        const auto vt = verbose.find(file);
        if (vt == verbose.end())
            continue;
        const auto tags = ParseVerbose(vt->second);
        // The reader sees only this 4096-byte window, so data beyond it is never compared.
        const Bytes window = FirstBytes(file, 4096);
        std::multiset<int> seen;
        // Counts each id over both directories, so that ids appearing more than once, which
        // TagValue cannot tell apart, are skipped below.
        for (const ToolTag& t : tags)
            if (t.dir == "IFD0" || t.dir == "ExifIFD")
                seen.insert(t.id);
        for (const ToolTag& t : tags) {
            // Also skipped are tags without a known offset and tags whose data ends past the
            // window.
            if ((t.dir != "IFD0" && t.dir != "ExifIFD") || seen.count(t.id) != 1 || t.offset < 0 ||
                t.offset + t.bytes > static_cast<long>(window.size()))
                continue;
            const auto raw = tool.find(t.dir + ":" + t.name);
            if (raw == tool.end())
                continue;
            const auto expected = Expected(t, raw->second, window);
            if (!expected)
                continue;
            std::string text;
            // TagValue fills `text` with the reader's text for that id, and the comparison checks
            // it against the expected text.
            reader.TagValue(t.id, text);
            EXPECT_EQ(text, *expected)
                << t.dir << ":" << t.name << " (" << t.id << ") = " << raw->second;
            ++compared;
        }
    }
    std::printf("compared %d tags with ExifTool\n", compared);
    // Zero comparisons means the parsing of ExifTool's output matched nothing, not that every tag
    // agreed.
    EXPECT_GT(compared, 0) << "no tag could be compared: has ExifTool's output changed?";
}

} // namespace
