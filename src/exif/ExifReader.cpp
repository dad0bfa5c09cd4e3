/*
 * Parses the EXIF entries of one image out of a window of its bytes. Read(path) first tries the
 * JPEG segment walk when it is on, and otherwise reads the first bytes into buffer_ and passes
 * them through WindowOf, which records how the file was found. Parse wraps ReadMetaInfo, which
 * finds the marker, reads the byte order and the offset of the first directory, clears the tables
 * and calls ReadIFD for that directory and then for the Exif directory that it names. ReadIFD
 * writes each entry's record and its "name: text" into tags_ and text_, which TagValue, Message
 * and the copies read until the next parse.
 */
#include "ExifReader.h"

#include "ByteView.h"
#include "ExifSegment.h"
#include "FileAccess.h"
#include "NumberText.h"
#include "StoredValue.h"
#include "TagTable.h"
#include "ValueFormatter.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string_view>
#include <system_error>

namespace fennaway::exif {
namespace {

// Offsets and counts must stay below 2^31 (2147483648) so that they fit an int32.
constexpr std::int64_t kMax31Bits = std::int64_t{1} << 31;
// A bound on the entries of both directories together, since ReadIFD adds each directory's count
// to the entries already read.
constexpr std::size_t kMaxEntries = 32767;
// The length is given explicitly so that the trailing NUL is part of the marker searched for.
constexpr std::string_view kMarker{"Exif\0", 5};

} // namespace

// The separator is added only when the folder lacks it: "/app" gives "/app/exif.ini", and "/app/"
// gives the same.
ExifReader::ExifReader(const std::string& programFolder, char separator)
    : ini_(programFolder.ends_with(separator) ? programFolder + "exif.ini"
                                              : programFolder + separator + "exif.ini") {}

// The tag type keeps this string constructor apart from the public one that takes the program
// folder.
ExifReader::ExifReader(IniPathTag, std::string iniPath) : ini_(std::move(iniPath)) {}

ExifReader ExifReader::WithIniPath(std::string iniPath) {
    return ExifReader(IniPathTag{}, std::move(iniPath));
}

// The outer optional of ReadWholeSegment is empty when no segment was found that way, and the read
// then falls back to the fixed window; otherwise it holds that parse's own result, which may be no
// error.
std::optional<ExifError> ExifReader::Read(const std::string& path) {
    if (wholeSegment_)
        if (std::optional<std::optional<ExifError>> whole = ReadWholeSegment(path))
            return *whole;
    ReadFileWindow(path, buffer_);
    return Read(buffer_);
}

std::optional<ExifError> ExifReader::Read(const FileWindow& read) {
    return Parse(WindowOf(read));
}

// No file is involved, so the refusal and file start are reset, and start_ reports Read by
// default; bytes past kWindowSize are ignored.
std::optional<ExifError> ExifReader::ReadBytes(std::span<const std::uint8_t> bytes) {
    refusal_.clear();
    start_ = {};
    return Parse(bytes.first(std::min(bytes.size(), kWindowSize)));
}

std::optional<std::optional<ExifError>> ExifReader::ReadWholeSegment(const std::string& path) {
    // One whole segment at the start is the usual case; larger segments before it (XMP,
    // ICC profiles) make the walk read further, up to a bound.
    constexpr std::size_t kFirstRead = 65536 + 8;
    constexpr std::size_t kMostRead = std::size_t{16} << 20;
    // The first read holds a 64 KiB segment plus 8 bytes of markers in front of it.
    std::size_t size = kFirstRead;
    for (;;) {
        head_.resize(size);
        std::size_t got = 0;
        std::int64_t fileSize = 0;
        int error = 0;
        // Any outcome other than Read gives up here, so the fixed-window read that follows reports
        // the problem.
        if (ReadFileStart(path, head_, got, fileSize, error) != StartRead::Read)
            return std::nullopt; // the 4096-byte read says what is wrong
        // The second argument is true when the file ended before the buffer filled, so the search
        // knows no further bytes exist.
        const SegmentSearch found = FindExifSegment({head_.data(), got}, got < size);
        if (found.outcome == SegmentSearch::Outcome::NeedMore && size < kMostRead) {
            // The size at least doubles and jumps to what the search needs: 65544 with 200000
            // needed gives 200000. Once it is capped at 16 MiB and more is still needed, the check
            // below gives up.
            size = std::min(kMostRead, std::max(size * 2, static_cast<std::size_t>(found.needed)));
            continue;
        }
        if (found.outcome != SegmentSearch::Outcome::Found)
            return std::nullopt;
        refusal_.clear();
        start_ = {};
        return Parse(
            std::span<const std::uint8_t>(head_).subspan(static_cast<std::size_t>(found.offset),
                                                         static_cast<std::size_t>(found.length)),
            "Data lies outside the Exif segment.");
    }
}

std::optional<ExifError> ExifReader::Parse(std::span<const std::uint8_t> window,
                                           const char* outsideText) {
    // Failed until the read completes, so that nothing of an earlier file can show, whatever
    // ends the read.
    state_ = ParseState::Failed;
    std::string failure;
    try {
        if (const std::optional<ParseState> state = ReadMetaInfo(window, failure)) {
            state_ = *state;
            return std::nullopt;
        }
    } catch (const std::exception& e) { // no memory, say
        failure = e.what();
    } catch (...) {
        failure = "Unknown failure.";
    }
    // Only the exact outside-window text is reworded, so a failure inside the segment names the
    // segment and not the 4096 bytes.
    if (outsideText && failure == kOutsideWindow)
        failure = outsideText;
    return ExifError(1, "ReadMetaInfo", std::move(failure));
}

std::span<const std::uint8_t> ExifReader::WindowOf(const FileWindow& read) {
    // Present but locked or refused: filler that holds no marker.
    static constexpr std::array<std::uint8_t, kWindowSize> kUnreadable{};
    refusal_.clear();
    // jpegReadInPart needs a successful read that starts FF D8 and a file longer than the bytes
    // that were read.
    start_ = {read.result, read.error,
              read.result == StartRead::Read && read.size >= 2 && read.bytes[0] == 0xFF &&
                  read.bytes[1] == 0xD8 && read.fileSize > static_cast<std::int64_t>(read.size)};
    switch (read.result) {
    case StartRead::Missing: // no bytes: the window says "File not found." for each
    case StartRead::Folder:
    case StartRead::NotRegular:
    case StartRead::Empty:
        // An empty window makes ReadMetaInfo report kFileNotFound for each of these cases.
        return {};
    case StartRead::Unreadable:
        refusal_ = read.error != 0 ? std::error_code(read.error, std::generic_category()).message()
                                   : "The file could not be read.";
        // The filler holds no marker, so a refused file parses as NotExif while refusal_ says why.
        return kUnreadable;
    case StartRead::Read:
        break;
    }
    // The size is capped at the buffer's length so that the span never reaches past it.
    return {read.bytes.data(), std::min(read.size, read.bytes.size())};
}

std::optional<ParseState> ExifReader::ReadMetaInfo(std::span<const std::uint8_t> bytes,
                                                   std::string& failure) {
    if (bytes.empty()) {
        failure = kFileNotFound;
        return std::nullopt;
    }
    const ByteView window(bytes);
    // The first marker anywhere in the window counts, not only one at a fixed position.
    const std::size_t m = window.Chars().find(kMarker);
    if (m == std::string_view::npos)
        return ParseState::NotExif;

    // The base skips the five marker bytes and the byte after them. All directory offsets are
    // counted from it: a marker at 6 gives base 12.
    const std::int64_t base = static_cast<std::int64_t>(m) + 6;
    // Only "II" selects little-endian; anything else, including a header cut by the window's end,
    // is read as big-endian.
    intel_ = window.Clipped(base, 2).Chars() == "II";
    const std::optional<std::uint64_t> ifd0 = window.Unsigned(base + 4, 4, intel_);
    if (!ifd0) {
        failure = kOutsideWindow;
        return std::nullopt;
    }
    if (static_cast<std::int64_t>(*ifd0) >= kMax31Bits) {
        failure = "A directory offset does not fit in 31 bits.";
        return std::nullopt;
    }

    ini_.Refresh(); // one look at exif.ini per file: edits show from the next file on
    // hasTable_ is set only after the header checks pass, so a window without a marker leaves it
    // as it was.
    hasTable_ = true;
    tags_.clear();
    text_.Clear();
    stored_.Clear();
    storedEnds_.clear();
    std::int32_t exifOffset = 0, ignored = 0;
    if (!ReadIFD(bytes, base, static_cast<std::int64_t>(*ifd0), tag::kExifOffset, exifOffset,
                 failure))
        return std::nullopt;
    // An exifOffset of 0 means IFD0 had no Exif offset entry. The Interoperability offset is
    // looked for only to fill `ignored`.
    if (exifOffset != 0 &&
        !ReadIFD(bytes, base, exifOffset, tag::kExifInteroperabilityOffset, ignored, failure))
        return std::nullopt;
    return ParseState::Parsed;
}

bool ExifReader::ReadIFD(std::span<const std::uint8_t> bytes, std::int64_t base,
                         std::int64_t offset, std::int32_t wanted, std::int32_t& found,
                         std::string& failure) {
    const auto fail = [&failure](const char* description) {
        failure = description;
        return false;
    };
    const ByteView window(bytes);
    std::int64_t p = base + offset;
    const std::optional<std::uint64_t> entries = window.Unsigned(p, 2, intel_);
    if (!entries)
        return fail(kOutsideWindow);
    const auto n = static_cast<std::size_t>(*entries);
    // The sum covers entries already read from the first directory, so two directories of 20000
    // entries each fail here.
    if (tags_.size() + n > kMaxEntries)
        return fail("The directories hold more than 32767 entries.");
    p += 2;
    found = 0;
    EntryContext context{window, base, 0, intel_, decimalSeparator_};
    for (std::size_t i = 0; i < n; ++i, p += 12) {
        // The record is added before its checks, and a failure leaves it in place, but state_ is
        // then Failed, so no copy or listing shows it.
        TagRecord& rec = tags_.emplace_back();
        ByteView::EntryFields f{};
        if (const auto whole = window.Entry(p, intel_)) {
            f = *whole;
            if (f.count >= static_cast<std::uint64_t>(kMax31Bits))
                return fail("A value count does not fit in 31 bits.");
        } else {
            // Cut by the window's end: the fields in order, so that a count too large still
            // shows before the value field's absence.
            const auto tag = window.Unsigned(p, 2, intel_);
            const auto type = window.Unsigned(p + 2, 2, intel_);
            const auto count = window.Unsigned(p + 4, 4, intel_);
            if (!tag || !type || !count)
                return fail(kOutsideWindow);
            if (*count >= static_cast<std::uint64_t>(kMax31Bits))
                return fail("A value count does not fit in 31 bits.");
            return fail(kOutsideWindow); // the value field lies outside
        }
        rec.Tag = static_cast<std::int32_t>(f.tag);
        rec.Type = static_cast<std::int32_t>(f.type);
        rec.Count = static_cast<std::int32_t>(f.count);
        rec.Value = static_cast<double>(f.value);

        const std::size_t nameBegin = text_.Size();
        AppendTagNameColon(text_, rec.Tag);
        // The 2 drops the ": " after the name, so "Make: " (6 bytes) gives a name of 4 bytes for
        // the exif.ini lookup.
        const std::size_t nameSize = text_.Size() - nameBegin - 2;
        rec.TextBegin = text_.Size();
        context.entryOffset = p;
        if (!FormatValue(rec, context, text_, failure))
            return false;
        if (storedValues_) {
            // One end is pushed for each entry, which keeps storedEnds_ parallel to tags_.
            AppendStoredValue(rec.Type, rec.Count, f.value, context, stored_);
            storedEnds_.push_back(stored_.Size());
        }

        if (ini_.HasEntries()) {
            const std::string_view name = text_.View(nameBegin, nameSize);
            const std::string_view text = text_.View(rec.TextBegin, text_.Size() - rec.TextBegin);
            // Both lookups first: the template wraps the replaced text.
            std::string shown = ini_.Lookup(name, text);
            const std::string format = ini_.Lookup(name, "Format");
            if (shown.empty())
                shown = text;
            if (!format.empty()) {
                std::string out;
                std::size_t from = 0;
                for (std::size_t at; (at = format.find("@X", from)) != std::string::npos;
                     from = at + 2)
                    out.append(format, from, at - from).append(shown);
                out.append(format, from);
                shown = std::move(out);
            }
            text_.Truncate(rec.TextBegin);
            text_.Append(shown);
        }
        rec.TextSize = text_.Size() - rec.TextBegin;

        if (rec.Tag == wanted) {
            // The offset comes from the entry's final text, after any exif.ini rewriting. If the
            // tag appears twice, the last one wins.
            const auto number =
                RoundToInt32(LeadingNumber(text_.View(rec.TextBegin, rec.TextSize)));
            if (!number)
                return fail("A directory offset does not fit in 31 bits.");
            found = *number;
        }
    }
    return true;
}

std::int32_t ExifReader::TagValue(std::int32_t tagNumber, std::string& text) const {
    // The checks run in this order, so a file without a marker throws 10 even before any table
    // exists.
    if (state_ == ParseState::NotExif)
        throw ExifError(10, "MetaInfo", "File is not in EXIF format.");
    if (state_ == ParseState::Failed)
        throw ExifError(11, "MetaInfo", "Error parsing the file.");
    if (!hasTable_)
        throw ExifError(91, "MetaInfo", "No file has been read yet.");
    // The first entry with the tag answers, and rec.Value is rounded to an int32, with error 6
    // when it falls out of range.
    for (const TagRecord& rec : tags_) {
        if (rec.Tag != tagNumber)
            continue;
        text = text_.View(rec.TextBegin, rec.TextSize);
        const auto rounded = RoundToInt32(rec.Value);
        if (!rounded)
            throw ExifError(6, "MetaInfo", "Overflow");
        return *rounded;
    }
    text = "Tag " + std::to_string(tagNumber) + " not found.";
    return 0;
}

void ExifReader::CopyEntries(EntryCopy& into) const {
    if (state_ != ParseState::Parsed) {
        into.Clear();
        return;
    }
    into.text_.assign(text_.Data(), text_.Size());
    into.records_.assign(tags_.begin(), tags_.end());
    into.leftOut_ = false;
    // Stored values are also copied when the copy already holds some, so that an earlier file's
    // values are replaced, by empty ones when storing is off.
    if (storedValues_ || !into.storedEnds_.empty()) {
        into.stored_.assign(stored_.Data(), stored_.Size());
        into.storedEnds_.assign(storedEnds_.begin(), storedEnds_.end());
    }
}

void EntryCopy::Add(std::string_view tag, std::string_view text, std::string_view stored) {
    TagRecord& r = records_.emplace_back();
    text_.append(tag).push_back(' ');
    r.TextBegin = text_.size();
    r.TextSize = text.size();
    text_.append(text);
    // Once any entry has a stored value, earlier entries are padded with empty ends: a third entry
    // with "ab" after two without gives ends 0, 0, 2.
    if (!stored.empty() || !storedEnds_.empty()) {
        // An entry added before the first stored value has an empty one.
        storedEnds_.resize(records_.size() - 1, stored_.size());
        stored_.append(stored);
        storedEnds_.push_back(stored_.size());
    }
}

void EntryCopy::Clear() {
    text_.clear();
    records_.clear();
    stored_.clear();
    storedEnds_.clear();
    leftOut_ = false;
}

std::string_view ExifReader::Message() const {
    // The state is checked before hasTable_, so a failed or non-EXIF read answers with its message
    // and throws 91 only when the last read parsed and no read has found a marker.
    if (state_ == ParseState::NotExif)
        return kNotExifMessage;
    if (state_ == ParseState::Failed)
        return kFailedMessage;
    if (!hasTable_)
        throw ExifError(91, "ListInfo", "No file has been read yet.");
    return {};
}

} // namespace fennaway::exif
