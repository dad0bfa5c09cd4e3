#include "shared/Wildcard.h"

#include "shared/CaseFold.h"
#include "shared/Utf8.h"

#include <algorithm>
#include <vector>

namespace fennaway {

namespace {

// Names and patterns are UTF-8; "?" stands for one character, not one byte. A byte that does
// not start a valid sequence counts as one character of its own.
std::vector<char32_t> CodePoints(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t cp = lead;
        const std::size_t length = lead < 0x80 ? 1 : DecodeUtf8Character(text.substr(i), cp);
        if (length == 0) {
            out.push_back(0xDC00 + lead); // a lone byte, kept distinct from real characters
            ++i;
        } else {
            out.push_back(cp);
            i += length;
        }
    }
    return out;
}

bool Match(const std::vector<char32_t>& name, const std::vector<char32_t>& pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == U'*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == U'?' ||
                    FoldFileNameCharacter(pattern[p]) == FoldFileNameCharacter(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace

bool WildcardMatch(std::string_view name, std::string_view pattern) {
    const auto names = CodePoints(name);
    if (Match(names, CodePoints(pattern))) {
        return true;
    }
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos) {
        return Match(names, CodePoints(pattern.substr(0, pattern.size() - 2)));
    }
    return false;
}

bool NameOrderLess(std::string_view a, std::string_view b) {
    // ASCII names, the common case, compare without decoding (a sort makes many comparisons).
    const std::size_t shorter = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i < shorter; ++i) {
        const auto l = static_cast<unsigned char>(a[i]), r = static_cast<unsigned char>(b[i]);
        if (l >= 0x80 || r >= 0x80) {
            break;
        }
        if (FoldFileNameCharacter(l) != FoldFileNameCharacter(r)) {
            return FoldFileNameCharacter(l) < FoldFileNameCharacter(r);
        }
    }
    if (i == shorter && a.size() != b.size()) {
        return a.size() < b.size();
    }
    if (i == shorter) {
        return a < b;
    }
    const auto left = CodePoints(a.substr(i)), right = CodePoints(b.substr(i));
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t k = 0; k < common; ++k) {
        const char32_t l = FoldFileNameCharacter(left[k]), r = FoldFileNameCharacter(right[k]);
        if (l != r) {
            return l < r;
        }
    }
    if (left.size() != right.size()) {
        return left.size() < right.size();
    }
    return a < b; // equal but for letter case: by exact bytes
}

std::string ExtensionPattern(std::string_view typed) {
    // What is typed names an extension: one leading "*." or "." only says so.
    if (typed.substr(0, 2) == "*.") {
        typed.remove_prefix(2);
    } else if (typed.substr(0, 1) == ".") {
        typed.remove_prefix(1);
    }
    return "*." + std::string(typed);
}

} // namespace fennaway
