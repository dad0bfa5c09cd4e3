#pragma once

#include "FileAccess.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace fennaway::exif {

// Reader of a profile file (sections in brackets, key = value). It keeps a parsed copy only
// while the file's identity, size and times stay the same, and re-reads a file modified
// within the last seconds, whose times may not move with the next edit. Only a regular file
// counts: anything else reads as no entries. An empty path names no file and costs no look.
class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }

    // Re-reads the file when it changed since the last call; cheap when it did not. Never
    // throws: a file that cannot be read has no entries.
    void Refresh() noexcept;

    // The value for `key` in `section`, or empty when the file, section or key is missing.
    // Both names match with blanks and tabs around them ignored and without regard to letter
    // case (ASCII, Latin-1 and the Windows-1252 letters Š Œ Ž Ÿ).
    std::string Lookup(std::string_view section, std::string_view key) const;

    bool HasEntries() const { return !sections_.empty(); }

    // How often the file has been read and parsed.
    int Loads() const { return loads_; }

private:
    using Section = std::unordered_map<std::string, std::string>;
    static std::unordered_map<std::string, Section> Parse(std::string_view content);

    std::string path_;
    std::optional<FileStamp> stamp_; // of the copy held; none when there is no file
    bool known_ = false;             // the file has been looked at once
    bool recent_ = false; // modified shortly before it was read: its stamp cannot tell edits
    int loads_ = 0;
    std::unordered_map<std::string, Section> sections_;
};

// Letter case folded as the profile lookup folds it, on UTF-8 text.
std::string FoldCase(std::string_view text);

} // namespace fennaway::exif
