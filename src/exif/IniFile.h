#pragma once

#include "FileAccess.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace fennaway::exif {

// Tells readers when a profile file may have changed, so that they need not look at it for
// every image. Called from any thread.
class IniChanges {
public:
    static constexpr std::uint64_t kUnwatched = ~std::uint64_t{0};

    virtual ~IniChanges() = default;
    // A count that moves whenever the file may have changed since it last moved, or
    // kUnwatched while changes cannot be seen: the file must then be looked at every time.
    virtual std::uint64_t Generation() noexcept = 0;
};

// Reader of a profile file (sections in brackets, key = value). It keeps a parsed copy only
// while the file's identity, size and times stay the same, and re-reads a file modified
// within the last seconds, whose times may not move with the next edit. Given an IniChanges
// that watches the file, it looks at the file only when that says it may have changed. Only a
// regular file counts: anything else reads as no entries. An empty path names no file and
// costs no look.
class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }
    void SetChanges(IniChanges* changes) {
        changes_ = changes;
        known_ = false;
    }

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
    IniChanges* changes_ = nullptr;
    std::uint64_t generation_ = IniChanges::kUnwatched; // of the copy held
    std::unordered_map<std::string, Section> sections_;
};

} // namespace fennaway::exif
