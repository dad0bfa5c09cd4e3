#include "IniFile.h"

#include "TextDecoding.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

namespace fennaway::exif {
namespace {

constexpr std::size_t kMaxValueChars = 1023;

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string Fold(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The first 1023 characters (code points) of UTF-8 text.
std::string_view CutChars(std::string_view s, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == maxChars)
                return s.substr(0, i);
            ++chars;
        }
    }
    return s;
}

} // namespace

void IniFile::Refresh() {
    namespace fs = std::filesystem;
    // One look at the time alone (one system call); a changed size always comes with a new
    // time, and a time close to now is distrusted below.
    std::error_code ec;
    const auto time = fs::last_write_time(fsPath_, ec);
    const bool present = !ec; // a folder of that name reads as no entries
    const std::int64_t mtime =
        present ? static_cast<std::int64_t>(time.time_since_epoch().count()) : 0;
    const bool recentNow =
        present && time + std::chrono::seconds(2) >= fs::file_time_type::clock::now();
    if (!present) {
        if (!known_ || exists_)
            sections_.clear();
        known_ = true;
        exists_ = false;
        return;
    }
    if (known_ && exists_ && mtime == mtime_ && !recent_)
        return;

    // File times can be coarser than the gap between two edits: a file whose time is close to
    // now may change again without a new time or size, so it is read again next time.
    recent_ = recentNow;
    known_ = true;
    exists_ = true;
    mtime_ = mtime;
    sections_.clear();
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return;
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Parse(DecodeText(std::span(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size())));
}

void IniFile::Parse(std::string_view content) {
    if (content.starts_with("\xEF\xBB\xBF"))
        content.remove_prefix(3);
    std::unordered_map<std::string, std::string>* current = nullptr;
    while (!content.empty()) {
        const std::size_t nl = content.find('\n');
        std::string_view line = content.substr(0, nl);
        content.remove_prefix(nl == std::string_view::npos ? content.size() : nl + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = Trim(line);
        if (line.empty())
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            const std::string_view name = Trim(line.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            current = &sections_[Fold(name)];
            continue;
        }
        if (current == nullptr)
            continue;
        const std::size_t eq = line.find('=');
        const std::string_view key = Trim(line.substr(0, eq));
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view() : Trim(line.substr(eq + 1));
        current->emplace(Fold(key), std::string(Trim(CutChars(value, kMaxValueChars))));
    }
}

std::string IniFile::Lookup(std::string_view section, std::string_view key) const {
    if (sections_.empty())
        return {};
    const auto s = sections_.find(Fold(section));
    if (s == sections_.end())
        return {};
    const auto k = s->second.find(Fold(key));
    return k == s->second.end() ? std::string() : k->second;
}

} // namespace fennaway::exif
