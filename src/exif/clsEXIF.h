#pragma once

#include "ExifError.h"
#include "IniFile.h"
#include "TagRecord.h"
#include "TextBuffer.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fennaway::exif {

enum class ParseState { Parsed = 0, NotExif = 1, Failed = 2 };

// The EXIF reader: given one image at a time, answers questions about its tags.
class clsEXIF {
public:
    // exif.ini is looked for in `programFolder`.
    explicit clsEXIF(const std::string& programFolder, char separator = '/');
    // exif.ini at an explicit path.
    static clsEXIF WithIniPath(std::string iniPath);

    const std::string& ImageFile() const { return imageFile_; }
    // Reads the file's first 4096 bytes. Throws ExifError 1 "ReadMetaInfo" when the read fails.
    void ImageFile(const std::string& path);
    // As assigning `path` whose first bytes ReadFileWindow has read already, perhaps on
    // another thread: the same state, rows and errors.
    void ImageFile(const std::string& path, const FileWindow& read);
    // As assigning a path whose first bytes are `bytes` (only the first 4096 count).
    void ParseBytes(const std::string& path, std::span<const std::uint8_t> bytes);
    // The same two, with the failure handed back instead of thrown: the error that the
    // assignment would raise, or none. A damaged file then costs no exception.
    std::optional<ExifError> TryImageFile(const std::string& path);
    std::optional<ExifError> TryParseBytes(const std::string& path,
                                           std::span<const std::uint8_t> bytes);

    bool IntelByteAlignment() const { return intel_; }
    std::int32_t MetaInfo(std::int32_t tagNumber, std::string& text) const;
    std::string GetTagName(std::int32_t tagNumber) const;
    std::string ListInfo() const;
    // The same into `into`, which keeps its room.
    void ListInfo(std::string& into) const;
    // Calls onEntry(name, text) for every entry of the last read, in order, while it was
    // parsed: the texts the listing is made of, each text whole.
    template <typename OnEntry> void ForEachEntry(OnEntry&& onEntry) const {
        if (state_ != ParseState::Parsed)
            return;
        std::size_t lineStart = 0; // each line is the name, ": ", the text and CR LF
        for (const TagRecord& r : tags_) {
            onEntry(listing_.View(lineStart, r.TextBegin - 2 - lineStart),
                    listing_.View(r.TextBegin, r.TextSize));
            lineStart = r.TextBegin + r.TextSize + 2;
        }
    }
    // Why the last file's bytes could not be read although the file is there (as "Permission
    // denied"); empty otherwise. The state is then NotExif, as the window shows such a file.
    const std::string& ReadRefusal() const { return refusal_; }

    ParseState State() const { return state_; }
    const std::string& IniPath() const { return ini_.Path(); }
    // Where the reader learns that exif.ini changed; without one it looks at the file for
    // every image. Must outlive the reader.
    void SetIniChanges(IniChanges* changes) { ini_.SetChanges(changes); }
    // The locale's decimal separator for the patterns "0.0" and "0.000".
    void SetDecimalSeparator(char separator) { decimalSeparator_ = separator; }
    char DecimalSeparator() const { return decimalSeparator_; }
    // From now on ImageFile finds a JPEG's Exif segment by walking its markers and parses all
    // of it (at most 64 KiB), wherever it lies before the image data; a file where no segment
    // is found that way is read as before, from its first 4096 bytes.
    void SetWholeExifSegment(bool on) { wholeSegment_ = on; }

private:
    struct IniPathTag {};
    clsEXIF(IniPathTag, std::string iniPath);

    // The parse: none when it failed, with the reason in `failure`.
    std::optional<ParseState> ReadMetaInfo(std::span<const std::uint8_t> window,
                                           std::string& failure);
    // Appends one directory; `found` receives the number that the text of the entry with
    // tag `wanted` starts with (0 without one). False when the read fails.
    bool ReadIFD(std::span<const std::uint8_t> window, std::int64_t base, std::int64_t offset,
                 std::int32_t wanted, std::int32_t& found, std::string& failure);
    std::span<const std::uint8_t> WindowOf(const FileWindow& read);
    // A read outside `window` is worded `outsideText` where given.
    std::optional<ExifError> Assign(std::span<const std::uint8_t> window,
                                    const char* outsideText = nullptr);
    // The parse of the whole Exif segment, or none where no segment was found that way.
    std::optional<std::optional<ExifError>> ReadWholeSegment(const std::string& path);

    std::string imageFile_;
    std::string refusal_;
    bool intel_ = false;
    ParseState state_ = ParseState::Parsed;

    // The entries of the last read, in order, and the listing that ListInfo gives: every
    // entry's name, ": ", its text and CR LF, written as the entries are read. Both keep
    // their room for the next file.
    bool hasTable_ = false; // no table before the first read that found a marker
    std::vector<TagRecord> tags_;
    TextBuffer listing_;
    IniFile ini_;
    char decimalSeparator_ = '.';
    bool wholeSegment_ = false;
    FileWindow buffer_;
    std::vector<std::uint8_t> head_; // the file's first bytes, for the segment walk
};

} // namespace fennaway::exif
