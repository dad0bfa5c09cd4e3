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

constexpr std::size_t kWindowSize = 4096;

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

    ParseState State() const { return state_; }
    const std::string& IniPath() const { return ini_.Path(); }
    // The locale's decimal separator for the patterns "0.0" and "0.000".
    void SetDecimalSeparator(char separator) { decimalSeparator_ = separator; }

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
    std::span<const std::uint8_t> ReadFileWindow(const std::string& path);
    std::optional<ExifError> Assign(std::span<const std::uint8_t> window);

    std::string imageFile_;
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
    std::array<std::uint8_t, kWindowSize> buffer_{};
};

} // namespace fennaway::exif
