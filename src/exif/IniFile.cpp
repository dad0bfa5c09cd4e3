#include "IniFile.h"

#include "TextDecoding.h"
#include "shared/CaseFold.h"
#include "shared/Utf8.h"

#include <chrono>
#include <span>

namespace fennaway::exif {
namespace {

constexpr std::size_t kMaxValueChars = 1023;
constexpr std::int64_t kDistrustNs = 2'000'000'000; // file times advance in coarse ticks

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A time after now is settled: any later edit sets the time to now, which differs from it.
bool Recent(std::int64_t timeNs, std::int64_t nowNs) {
    return timeNs <= nowNs && nowNs - timeNs <= kDistrustNs;
}

} // namespace

void IniFile::Refresh() noexcept {
    if (path_.empty()) // no profile file at all: nothing to look at
        return;
    try {
        // Read before the look: a change after it moves the count again, so it is seen at
        // the next file.
        const std::uint64_t generation = changes_ ? changes_->Generation() : IniChanges::kUnwatched;
        const bool watched = generation != IniChanges::kUnwatched;
        if (watched && known_ && generation == generation_)
            return;
        generation_ = generation;
        const std::optional<FileStamp> now = RegularFileStamp(path_);
        // A watched file that changed is read again even with the same stamp: its times
        // may not have moved with the edit.
        if (!watched && known_ && now == stamp_ && !recent_)
            return;
        known_ = true;
        recent_ = false;
        stamp_.reset();
        sections_.clear();
        if (!now)
            return;
        FileStamp read = *now;
        const std::optional<std::string> raw = ReadRegularFile(path_, read);
        if (!raw) {
            stamp_ = now; // tried again once the file changes, say its permissions
            return;
        }
        ++loads_;
        auto parsed = Parse(
            DecodeText(std::span(reinterpret_cast<const std::uint8_t*>(raw->data()), raw->size())));
        const std::int64_t nowNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count();
        recent_ = Recent(read.modifiedNs, nowNs);
        stamp_ = read;
        sections_ = std::move(parsed);
    } catch (...) {
        // Out of memory while reading: no entries now, and a fresh try at the next file.
        known_ = false;
        stamp_.reset();
        sections_.clear();
    }
}

std::unordered_map<std::string, IniFile::Section> IniFile::Parse(std::string_view content) {
    std::unordered_map<std::string, Section> sections;
    if (content.starts_with("\xEF\xBB\xBF"))
        content.remove_prefix(3);
    Section* current = nullptr;
    while (!content.empty()) {
        // LF, CR LF and a lone CR all end a line.
        const std::size_t end = content.find_first_of("\r\n");
        std::string_view line = content.substr(0, end);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        line = Trim(line);
        if (line.empty())
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            const std::string_view name = Trim(line.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            current = &sections[FoldProfileName(name)];
            continue;
        }
        if (current == nullptr)
            continue;
        const std::size_t eq = line.find('=');
        const std::string_view key = Trim(line.substr(0, eq));
        std::string_view value =
            eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
        value = value.substr(0, value.find('\0')); // the lookup hands back a C string
        current->emplace(FoldProfileName(key),
                         std::string(Trim(FirstCharacters(Trim(value), kMaxValueChars))));
    }
    return sections;
}

std::string IniFile::Lookup(std::string_view section, std::string_view key) const {
    if (sections_.empty())
        return {};
    const auto s = sections_.find(FoldProfileName(Trim(section)));
    if (s == sections_.end())
        return {};
    const auto k = s->second.find(FoldProfileName(Trim(key)));
    return k == s->second.end() ? std::string() : k->second;
}

} // namespace fennaway::exif
