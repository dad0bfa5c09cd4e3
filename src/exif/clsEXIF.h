#pragma once

#include "ExifError.h"
#include "IniFile.h"
#include "TagRecord.h"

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

    bool IntelByteAlignment() const { return intel_; }
    std::int32_t MetaInfo(std::int32_t tagNumber, std::string& text) const;
    std::string GetTagName(std::int32_t tagNumber) const;
    std::string ListInfo() const;
    // The entries that ListInfo lists, in its order, with their names and whole texts: none
    // unless the state is Parsed.
    std::span<const TagRecord> Records() const;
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
    // From now on ImageFile finds a JPEG's Exif segment by walking its markers and parses all
    // of it (at most 64 KiB), wherever it lies before the image data; a file where no segment
    // is found that way is read as before, from its first 4096 bytes.
    void SetWholeExifSegment(bool on) { wholeSegment_ = on; }

private:
    struct IniPathTag {};
    clsEXIF(IniPathTag, std::string iniPath);

    ParseState ReadMetaInfo(std::span<const std::uint8_t> window);
    std::int32_t ReadIFD(std::span<const std::uint8_t> window, std::int64_t base,
                         std::int64_t offset, std::int32_t wanted);
    std::span<const std::uint8_t> WindowOf(const FileWindow& read);
    void Assign(std::span<const std::uint8_t> window, const char* outsideText = nullptr);
    bool ReadWholeSegment(const std::string& path);

    std::string imageFile_;
    std::string refusal_;
    bool intel_ = false;
    ParseState state_ = ParseState::Parsed;
    TagRecord& NextRecord();

    // Index 0 is a placeholder. Only the first tagCount_ records count: the rest keep their
    // room for the next file.
    std::optional<std::vector<TagRecord>> tags_;
    std::size_t tagCount_ = 0;
    IniFile ini_;
    char decimalSeparator_ = '.';
    bool wholeSegment_ = false;
    FileWindow buffer_;
    std::vector<std::uint8_t> head_; // the file's first bytes, for the segment walk
};

} // namespace fennaway::exif
