#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace fennaway::exif {

// Reader of a profile file (sections in brackets, key = value). It keeps a parsed copy only
// while the file's modification time stays the same, and re-reads a file modified
// within the last seconds, whose time may not move with the next edit.
class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)), fsPath_(path_) {}

    const std::string& Path() const { return path_; }

    // Re-reads the file when it changed since the last call; cheap when it did not.
    void Refresh();

    // The value with blanks around it stripped and cut to 1023 characters; empty when the
    // file, section or key is missing. Names match without regard to letter case.
    std::string Lookup(std::string_view section, std::string_view key) const;

    bool HasEntries() const { return !sections_.empty(); }

private:
    void Parse(std::string_view content);

    std::string path_;
    std::filesystem::path fsPath_; // parsed once: the check runs for every image
    bool known_ = false;
    bool exists_ = false;
    std::int64_t mtime_ = 0;
    bool recent_ = false; // modified shortly before it was read: size and time cannot tell
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> sections_;
};

} // namespace fennaway::exif
