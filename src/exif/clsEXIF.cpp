/*
 * Reads EXIF tags from an image's bytes and answers questions about them. The bytes come from the
 * file's first window, from an Exif segment found by walking a JPEG's markers, or from the caller.
 * Assign runs ReadMetaInfo on them and turns any failure into ExifError 1. ReadMetaInfo finds the
 * "Exif" marker and the byte order, then reads IFD0 and the directory its 34665 entry points to,
 * formatting each entry and applying exif.ini. Records are reused from file to file, and slot 0 is
 * always a blank slot, so MetaInfo, Records and ListInfo read from index 1 up to tagCount_.
 */
#include "clsEXIF.h"

#include "ByteView.h"
#include "ExifSegment.h"
#include "FileAccess.h"
#include "NumberText.h"
#include "TagDictionary.h"
#include "ValueFormatter.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string_view>
#include <system_error>

namespace fennaway::exif {
namespace {

constexpr std::int64_t kMax31Bits = std::int64_t{1} << 31;
constexpr std::size_t kMaxEntries = 32767;
// The marker includes its NUL, so it is five bytes long.
constexpr std::string_view kMarker{"Exif\0", 5};

} // namespace

// Adds a separator only when the folder lacks one: "/opt/app" with '/' gives "/opt/app/exif.ini".
clsEXIF::clsEXIF(const std::string& programFolder, char separator)
    : ini_(programFolder.ends_with(separator) ? programFolder + "exif.ini"
                                              : programFolder + separator + "exif.ini") {}

clsEXIF::clsEXIF(IniPathTag, std::string iniPath) : ini_(std::move(iniPath)) {}

// The tag parameter keeps this constructor apart from the public one, which also takes a string.
clsEXIF clsEXIF::WithIniPath(std::string iniPath) {
    return clsEXIF(IniPathTag{}, std::move(iniPath));
}

void clsEXIF::ImageFile(const std::string& path) {
    imageFile_ = path;
    // When the segment walk finds nothing, or the file cannot be read that way, the plain
    // first-window read still runs.
    if (wholeSegment_ && ReadWholeSegment(path))
        return;
    ReadFileWindow(path, buffer_);
    Assign(WindowOf(buffer_));
}

void clsEXIF::ImageFile(const std::string& path, const FileWindow& read) {
    imageFile_ = path;
    Assign(WindowOf(read));
}

void clsEXIF::ParseBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    imageFile_ = path;
    refusal_.clear();
    Assign(bytes.first(std::min(bytes.size(), kWindowSize)));
}

bool clsEXIF::ReadWholeSegment(const std::string& path) {
    // One whole segment at the start is the usual case; larger segments before it (XMP,
    // ICC profiles) make the walk read further, up to a bound.
    constexpr std::size_t kFirstRead = 65536 + 8;
    constexpr std::size_t kMostRead = std::size_t{16} << 20;
    std::size_t size = kFirstRead;
    for (;;) {
        head_.resize(size);
        std::size_t got = 0;
        int error = 0;
        // A failed start read returns false, so the window read that follows reports the actual
        // problem.
        if (ReadFileStart(path, head_, got, error) != StartRead::Read)
            return false; // the 4096-byte read says what is wrong
        // `got < size` tells the search that the file ended inside this read, so asking for more
        // would be pointless.
        const SegmentSearch found = FindExifSegment({head_.data(), got}, got < size);
        if (found.outcome == SegmentSearch::Outcome::NeedMore && size < kMostRead) {
            // Doubles the read, or grows it to what the search says it needs if that is larger,
            // capped at 16 MiB: 65544 becomes 131088.
            size = std::min(kMostRead, std::max(size * 2, static_cast<std::size_t>(found.needed)));
            continue;
        }
        if (found.outcome != SegmentSearch::Outcome::Found)
            return false;
        refusal_.clear();
        Assign(std::span<const std::uint8_t>(head_).subspan(static_cast<std::size_t>(found.offset),
                                                            static_cast<std::size_t>(found.length)),
               "Data lies outside the Exif segment.");
        return true;
    }
}

void clsEXIF::Assign(std::span<const std::uint8_t> window, const char* outsideText) {
    // Failed until the read completes, so that nothing of an earlier file can show, whatever
    // ends the read.
    state_ = ParseState::Failed;
    try {
        state_ = ReadMetaInfo(window);
    } catch (const OutsideData& failure) {
        // A read past the window is worded by `outsideText` where it is given, such as the segment
        // bound.
        throw ExifError(1, "ReadMetaInfo", outsideText ? outsideText : failure.what());
    } catch (const ParseFailure& failure) {
        throw ExifError(1, "ReadMetaInfo", failure.what());
    } catch (const std::exception& failure) {
        throw ExifError(1, "ReadMetaInfo", failure.what());
    } catch (...) {
        throw ExifError(1, "ReadMetaInfo", "Unknown failure.");
    }
}

std::span<const std::uint8_t> clsEXIF::WindowOf(const FileWindow& read) {
    // Present but locked or refused: filler that holds no marker.
    static constexpr std::array<std::uint8_t, kWindowSize> kUnreadable{};
    refusal_.clear();
    switch (read.result) {
    // An empty window makes ReadMetaInfo throw "File not found."
    case StartRead::NotRegular: // no length: a missing file, a folder, a FIFO, a device
        return {};
    case StartRead::Unreadable:
        refusal_ = read.error != 0 ? std::error_code(read.error, std::generic_category()).message()
                                   : "The file could not be read.";
        // The zero filler holds no marker, so the state becomes NotExif while refusal_ keeps the
        // reason.
        return kUnreadable;
    case StartRead::Read:
        break;
    }
    // Clamped so that a reported size larger than the buffer reads no further than the buffer.
    return {read.bytes.data(), std::min(read.size, read.bytes.size())};
}

ParseState clsEXIF::ReadMetaInfo(std::span<const std::uint8_t> bytes) {
    if (bytes.empty())
        throw ParseFailure("File not found.");
    const ByteView window(bytes);
    const std::size_t m = window.Chars().find(kMarker);
    if (m == std::string_view::npos)
        return ParseState::NotExif;

    // The TIFF header starts one byte past the five-byte marker; its first two bytes give the byte
    // order, and its 4-byte IFD0 offset sits at base + 4.
    const std::int64_t base = static_cast<std::int64_t>(m) + 6;
    intel_ = window.Clipped(base, 2).Chars() == "II";
    const std::uint64_t ifd0 = window.Unsigned(base + 4, 4, intel_);
    if (static_cast<std::int64_t>(ifd0) >= kMax31Bits)
        throw ParseFailure("A directory offset does not fit in 31 bits.");

    ini_.Refresh(); // one look at exif.ini per file: edits show from the next file on
    if (!tags_)
        tags_.emplace();
    tagCount_ = 0;
    // Reserves slot 0 so that real entries start at index 1.
    NextRecord();
    // IFD0's entry 34665 gives the offset of the next directory, relative to the same base; 0
    // means there is none.
    const std::int32_t exifOffset = ReadIFD(bytes, base, static_cast<std::int64_t>(ifd0), 34665);
    if (exifOffset != 0)
        ReadIFD(bytes, base, exifOffset, 40965);
    return ParseState::Parsed;
}

std::int32_t clsEXIF::ReadIFD(std::span<const std::uint8_t> bytes, std::int64_t base,
                              std::int64_t offset, std::int32_t wanted) {
    const ByteView window(bytes);
    std::int64_t p = base + offset;
    // The count of tagCount_ - 1 excludes the blank slot, so the bound applies to entries across
    // all directories of this file.
    const auto n = static_cast<std::size_t>(window.Unsigned(p, 2, intel_));
    if (tagCount_ - 1 + n > kMaxEntries)
        throw ParseFailure("The directories hold more than 32767 entries.");
    p += 2;
    std::int32_t result = 0;
    // Each entry is 12 bytes: tag, type, count, and a 4-byte value or offset.
    for (std::size_t i = 0; i < n; ++i, p += 12) {
        TagRecord& rec = NextRecord();
        rec.Tag = static_cast<std::int32_t>(window.Unsigned(p, 2, intel_));
        rec.Type = static_cast<std::int32_t>(window.Unsigned(p + 2, 2, intel_));
        const std::uint64_t count = window.Unsigned(p + 4, 4, intel_);
        if (count >= static_cast<std::uint64_t>(kMax31Bits))
            throw ParseFailure("A value count does not fit in 31 bits.");
        rec.Count = static_cast<std::int32_t>(count);
        // The raw 4-byte field is kept as the value; FormatValue replaces it with the quotient for
        // a single rational.
        rec.Value = static_cast<double>(window.Unsigned(p + 8, 4, intel_));
        AssignTagName(rec.Name, rec.Tag);
        FormatValue(rec, EntryContext{window, base, p, intel_, decimalSeparator_});

        if (ini_.HasEntries()) {
            // Both lookups first: the template wraps the replaced text.
            std::string replacement = ini_.Lookup(rec.Name, rec.Text);
            const std::string format = ini_.Lookup(rec.Name, "Format");
            if (!replacement.empty())
                rec.Text = std::move(replacement);
            if (!format.empty()) {
                std::string out;
                std::size_t from = 0;
                // Each "@X" in the template becomes the entry's text: "@X mm" with text "35" gives
                // "35 mm".
                for (std::size_t at; (at = format.find("@X", from)) != std::string::npos;
                     from = at + 2)
                    out.append(format, from, at - from).append(rec.Text);
                out.append(format, from);
                rec.Text = std::move(out);
            }
        }

        if (rec.Tag == wanted) {
            // When several entries carry the wanted tag, the last one wins; a text with no leading
            // number that fits in 32 bits fails the read.
            const auto number = RoundToInt32(LeadingNumber(rec.Text));
            if (!number)
                throw ParseFailure("A directory offset does not fit in 31 bits.");
            result = *number;
        }
    }
    return result;
}

// Reuses an earlier file's record where one exists, so its strings keep their allocation, and
// resets every field.
TagRecord& clsEXIF::NextRecord() {
    std::vector<TagRecord>& tags = *tags_;
    if (tagCount_ == tags.size())
        tags.emplace_back();
    TagRecord& rec = tags[tagCount_++];
    rec.Tag = 0;
    rec.Type = 0;
    rec.Count = 0;
    rec.Value = 0;
    rec.Name.clear();
    rec.Text.clear();
    return rec;
}

std::int32_t clsEXIF::MetaInfo(std::int32_t tagNumber, std::string& text) const {
    if (state_ == ParseState::NotExif)
        throw ExifError(10, "MetaInfo", "File is not in EXIF format.");
    if (state_ == ParseState::Failed)
        throw ExifError(11, "MetaInfo", "Error parsing the file.");
    if (!tags_)
        throw ExifError(91, "MetaInfo", "No file has been read yet.");
    // The first entry with the tag wins, and its value is rounded to 32 bits.
    for (std::size_t i = 1; i < tagCount_; ++i) {
        const TagRecord& rec = (*tags_)[i];
        if (rec.Tag != tagNumber)
            continue;
        text = rec.Text;
        const auto rounded = RoundToInt32(rec.Value);
        if (!rounded)
            throw ExifError(6, "MetaInfo", "Overflow");
        return *rounded;
    }
    // A missing tag is not an error: it returns 0 and a message in `text`.
    text = "Tag " + std::to_string(tagNumber) + " not found.";
    return 0;
}

std::span<const TagRecord> clsEXIF::Records() const {
    if (state_ != ParseState::Parsed || !tags_ || tagCount_ < 1)
        return {};
    return std::span<const TagRecord>(*tags_).subspan(1, tagCount_ - 1);
}

std::string clsEXIF::GetTagName(std::int32_t tagNumber) const {
    return TagName(tagNumber);
}

std::string clsEXIF::ListInfo() const {
    if (state_ == ParseState::NotExif)
        return "File is not in EXIF format.";
    if (state_ == ParseState::Failed)
        return "Could not open the file.";
    if (!tags_)
        throw ExifError(91, "ListInfo", "No file has been read yet.");
    std::size_t size = 0;
    // Each line adds four bytes for ": " and CR LF, so the buffer is filled exactly, with no
    // trailing NULs.
    for (std::size_t i = 1; i < tagCount_; ++i)
        size += (*tags_)[i].Name.size() + (*tags_)[i].Text.size() + 4;
    // One allocation, then plain copies: the listing is built for every file.
    std::string out(size, '\0');
    char* p = out.data();
    const auto put = [&p](std::string_view s) {
        std::memcpy(p, s.data(), s.size());
        p += s.size();
    };
    for (std::size_t i = 1; i < tagCount_; ++i) {
        const TagRecord& rec = (*tags_)[i];
        put(rec.Name);
        put(": ");
        put(rec.Text);
        put("\r\n");
    }
    return out;
}

} // namespace fennaway::exif
