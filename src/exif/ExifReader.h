#pragma once

#include "ExifError.h"
#include "FileAccess.h"
#include "IniFile.h"
#include "TagRecord.h"
#include "TextBuffer.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fennaway::exif {

enum class ParseState { Parsed = 0, NotExif = 1, Failed = 2 };

// What a file that was not parsed shows in place of its entries.
inline constexpr std::string_view kNotExifMessage = "File is not in EXIF format.";
inline constexpr std::string_view kFailedMessage = "Could not open the file.";

// Calls onEntry(tag, text) for every entry of `records`, whose names and texts lie in `text`
// one after the other (each name, ": " and its text): `tag` is the name with its colon
// ("Make:", "Tag #50000:"), `text` the entry's whole text.
template <typename OnEntry>
void ForEachEntryIn(std::string_view text, std::span<const TagRecord> records, OnEntry&& onEntry) {
    std::size_t tagBegin = 0;
    for (const TagRecord& r : records) {
        onEntry(text.substr(tagBegin, r.TextBegin - 1 - tagBegin),
                text.substr(r.TextBegin, r.TextSize));
        tagBegin = r.TextBegin + r.TextSize;
    }
}

// The entries of one read, kept past the next: copied as two blocks, however many there are,
// and their stored values as two more when the reader kept them.
class EntryCopy {
public:
    template <typename OnEntry> void ForEachEntry(OnEntry&& onEntry) const {
        ForEachEntryIn(text_, records_, onEntry);
    }
    // Calls onEntry(tag, text, stored): `stored` is the entry's value as the file stores it,
    // empty where the reader did not keep it (see ExifReader::SetStoredValues).
    template <typename OnEntry> void ForEachEntryWithStored(OnEntry&& onEntry) const {
        std::size_t k = 0;
        ForEachEntryIn(text_, records_, [&](std::string_view tag, std::string_view text) {
            onEntry(tag, text, Stored(k++));
        });
    }
    std::size_t Count() const { return records_.size(); }
    // The bytes of every name and text, with a colon and a blank for each.
    std::size_t Bytes() const { return text_.size(); }
    // Whether the read found entries that the copy left out (ExifReader::CopyEntriesIf).
    bool EntriesLeftOut() const { return leftOut_; }
    // Appends an entry: `tag` is its name and colon.
    void Add(std::string_view tag, std::string_view text, std::string_view stored = {});
    void Clear();

private:
    friend class ExifReader;
    std::string_view Stored(std::size_t k) const {
        if (k >= storedEnds_.size())
            return {};
        const std::size_t begin = k == 0 ? 0 : storedEnds_[k - 1];
        return std::string_view(stored_).substr(begin, storedEnds_[k] - begin);
    }

    std::string text_;
    std::vector<TagRecord> records_;
    std::string stored_;
    std::vector<std::size_t> storedEnds_; // where each entry's stored value ends in stored_
    bool leftOut_ = false;
};

// Reads the EXIF entries of one image at a time. A read hands its failure back (error 1
// "ReadMetaInfo", or none); what it found stays until the next read: the state, the entries
// in order, and for a file that was not parsed the message it shows.
class ExifReader {
public:
    // exif.ini is looked for in `programFolder`.
    explicit ExifReader(const std::string& programFolder, char separator = '/');
    // exif.ini at an explicit path.
    static ExifReader WithIniPath(std::string iniPath);

    // Reads the file's first 4096 bytes (or its whole Exif segment, see SetWholeExifSegment).
    [[nodiscard]] std::optional<ExifError> Read(const std::string& path);
    // The same over the first bytes that ReadFileWindow has read already, perhaps on another
    // thread: the same state, entries and failure.
    [[nodiscard]] std::optional<ExifError> Read(const FileWindow& read);
    // The same over bytes in memory; only the first 4096 count.
    [[nodiscard]] std::optional<ExifError> ReadBytes(std::span<const std::uint8_t> bytes);

    ParseState State() const { return state_; }
    bool IntelByteAlignment() const { return intel_; }
    // Calls onEntry(tag, text) for every entry of the last read, in order, when it was parsed:
    // `tag` is the entry's name with its colon ("Make:", "Tag #50000:"), `text` its whole text.
    // Both stay valid until the next read.
    template <typename OnEntry> void ForEachEntry(OnEntry&& onEntry) const {
        if (state_ == ParseState::Parsed)
            ForEachEntryIn(text_.View(0, text_.Size()), tags_, onEntry);
    }
    // The same entries into `into`, which keeps its room.
    void CopyEntries(EntryCopy& into) const;
    // Only the entries whose tag number `keep(number)` accepts, into `into`.
    template <typename Keep> void CopyEntriesIf(EntryCopy& into, Keep&& keep) const;
    // What a file that was not parsed shows ("File is not in EXIF format."); empty for one
    // that was. Throws ExifError 91 "ListInfo" before the first read.
    std::string_view Message() const;
    // The number of entry `tagNumber` (a single rational's quotient, otherwise the raw value
    // field) with its text in `text`; 0 and "Tag N not found." without one. Throws ExifError
    // 10 or 11 "MetaInfo" for a file that was not parsed, 91 before the first read.
    std::int32_t TagValue(std::int32_t tagNumber, std::string& text) const;
    // Why the last file's bytes could not be read although the file is there (as "Permission
    // denied"); empty otherwise. The state is then NotExif, as the window shows such a file.
    const std::string& ReadRefusal() const { return refusal_; }
    // How the last read found its file: for a file that gave no bytes why not (the window's
    // "File not found." covers them all), with the system's error number where it gave one.
    struct FileStart {
        StartRead result = StartRead::Read; // Read for bytes in memory
        int error = 0;
        // A JPEG (it starts FF D8) longer than the bytes the read looked at: data it did not
        // find may lie further on.
        bool jpegReadInPart = false;
    };
    const FileStart& LastFileStart() const { return start_; }

    const std::string& IniPath() const { return ini_.Path(); }
    // Where the reader learns that exif.ini changed; without one it looks at the file for
    // every image. Must outlive the reader.
    void SetIniChanges(IniChanges* changes) { ini_.SetChanges(changes); }
    // The locale's decimal separator for the patterns "0.0" and "0.000".
    void SetDecimalSeparator(char separator) { decimalSeparator_ = separator; }
    char DecimalSeparator() const { return decimalSeparator_; }
    // From now on Read finds a JPEG's Exif segment by walking its markers and parses all of it
    // (at most 64 KiB), wherever it lies before the image data; a file where no segment is
    // found that way is read as before, from its first 4096 bytes.
    void SetWholeExifSegment(bool on) { wholeSegment_ = on; }
    bool WholeExifSegment() const { return wholeSegment_; }
    // From the next read on, also keeps every entry's value as the file stores it
    // (AppendStoredValue), for copies of the entries to hand on. Off, it costs nothing.
    void SetStoredValues(bool on) { storedValues_ = on; }

private:
    struct IniPathTag {};
    ExifReader(IniPathTag, std::string iniPath);

    // The parse: none when it failed, with the reason in `failure`.
    std::optional<ParseState> ReadMetaInfo(std::span<const std::uint8_t> window,
                                           std::string& failure);
    // Appends one directory; `found` receives the number that the text of the entry with
    // tag `wanted` starts with (0 without one). False when the read fails.
    bool ReadIFD(std::span<const std::uint8_t> window, std::int64_t base, std::int64_t offset,
                 std::int32_t wanted, std::int32_t& found, std::string& failure);
    std::span<const std::uint8_t> WindowOf(const FileWindow& read);
    // A read outside `window` is worded `outsideText` where given.
    std::optional<ExifError> Parse(std::span<const std::uint8_t> window,
                                   const char* outsideText = nullptr);
    // The parse of the whole Exif segment, or none where no segment was found that way.
    std::optional<std::optional<ExifError>> ReadWholeSegment(const std::string& path);

    std::string refusal_;
    FileStart start_;
    bool intel_ = false;
    ParseState state_ = ParseState::Parsed;

    // The entries of the last read, in order, and their names and texts one after the other
    // (each name, ": " and text), written as the entries are read. Both keep their room for
    // the next file.
    bool hasTable_ = false; // no table before the first read that found a marker
    std::vector<TagRecord> tags_;
    TextBuffer text_;
    IniFile ini_;
    char decimalSeparator_ = '.';
    bool wholeSegment_ = false;
    bool storedValues_ = false;
    TextBuffer stored_;                   // the stored values one after the other
    std::vector<std::size_t> storedEnds_; // where each one ends
    FileWindow buffer_;
    std::vector<std::uint8_t> head_; // the file's first bytes, for the segment walk
};

template <typename Keep> void ExifReader::CopyEntriesIf(EntryCopy& into, Keep&& keep) const {
    into.Clear();
    if (state_ != ParseState::Parsed)
        return;
    const bool stored = storedValues_ && storedEnds_.size() == tags_.size();
    std::size_t tagBegin = 0;
    for (std::size_t k = 0; k < tags_.size(); ++k) {
        const TagRecord& r = tags_[k];
        const std::size_t begin = tagBegin;
        tagBegin = r.TextBegin + r.TextSize;
        if (!keep(r.Tag)) {
            into.leftOut_ = true;
            continue;
        }
        std::string_view value;
        if (stored) {
            const std::size_t storedBegin = k == 0 ? 0 : storedEnds_[k - 1];
            value = stored_.View(storedBegin, storedEnds_[k] - storedBegin);
        }
        into.Add(text_.View(begin, r.TextBegin - 1 - begin), text_.View(r.TextBegin, r.TextSize),
                 value);
    }
}

} // namespace fennaway::exif
