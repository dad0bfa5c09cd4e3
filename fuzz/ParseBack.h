#pragma once

// Readers for what fennaway-extract writes, strict enough that a wrong byte fails: one JSON
// value (objects, arrays, strings, null) and RFC 4180 CSV with CR LF record ends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parseback {

// One node type for every kind. A String keeps its decoded bytes in text, and an Array uses only
// items. An Object keeps keys and items as parallel lists, where keys[i] names items[i]; duplicate
// keys are kept in order. Numbers and booleans have no kind, so the reader rejects them.
struct Json {
    enum class Kind { Null, String, Array, Object } kind = Kind::Null;
    std::string text;
    std::vector<Json> items;       // an array's items, an object's values
    std::vector<std::string> keys; // an object's keys, one per item
};

class JsonReader {
public:
    // The text is borrowed and must outlive the reader, but the returned Json owns copies of every
    // string it holds.
    explicit JsonReader(std::string_view text) : s_(text) {}

    // The one value the text holds, or none when it is not exactly one valid value.
    std::optional<Json> Document() {
        auto v = Value();
        // Trailing blanks are allowed. Anything else after the value, such as a second value,
        // fails because pos_ must reach the end.
        Blanks();
        if (!v || pos_ != s_.size())
            return std::nullopt;
        return v;
    }

private:
    // Only space and LF are skipped; a tab or CR between tokens is left in place and makes the
    // parse fail.
    void Blanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n'))
            ++pos_;
    }
    // Blanks are skipped before the test, so every structural token may have spaces before it; on
    // a mismatch the blanks stay consumed.
    bool Eat(char c) {
        Blanks();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    std::optional<Json> Value() {
        Blanks();
        // Matched as a prefix with no boundary check, so "nullx" reads as null and leaves x for
        // the caller, where it fails the next Eat or the end check.
        if (s_.substr(pos_).starts_with("null")) {
            pos_ += 4;
            return Json{};
        }
        if (Eat('"')) {
            Json j{Json::Kind::String, {}, {}, {}};
            return String(j.text) ? std::optional<Json>(std::move(j)) : std::nullopt;
        }
        if (Eat('[')) {
            Json j{Json::Kind::Array, {}, {}, {}};
            // An empty array is accepted only right after the bracket. A trailing comma, as in
            // [null,], fails because Value then meets the closing bracket.
            if (Eat(']'))
                return j;
            do {
                auto item = Value();
                if (!item)
                    return std::nullopt;
                j.items.push_back(std::move(*item));
            } while (Eat(','));
            return Eat(']') ? std::optional<Json>(std::move(j)) : std::nullopt;
        }
        if (Eat('{')) {
            Json j{Json::Kind::Object, {}, {}, {}};
            if (Eat('}'))
                return j;
            do {
                std::string key;
                // A key must be a quoted string followed by a colon; an empty key "" is accepted.
                if (!Eat('"') || !String(key) || !Eat(':'))
                    return std::nullopt;
                auto item = Value();
                if (!item)
                    return std::nullopt;
                j.keys.push_back(std::move(key));
                j.items.push_back(std::move(*item));
            } while (Eat(','));
            return Eat('}') ? std::optional<Json>(std::move(j)) : std::nullopt;
        }
        return std::nullopt;
    }

    static void PutUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    // The rest of a string after its opening quote; raw control characters are invalid.
    bool String(std::string& out) {
        while (pos_ < s_.size()) {
            // The unsigned cast keeps bytes of 0x80 and above from turning negative and failing
            // the control test; multi-byte UTF-8 is copied through unchecked.
            const auto c = static_cast<unsigned char>(s_[pos_++]);
            if (c == '"')
                return true;
            if (c < 0x20)
                return false;
            if (c != '\\') {
                out.push_back(static_cast<char>(c));
                continue;
            }
            // A backslash that is the last character of the text fails.
            if (pos_ >= s_.size())
                return false;
            const char e = s_[pos_++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out.push_back(e);
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u': {
                if (pos_ + 4 > s_.size())
                    return false;
                std::uint32_t cp = 0;
                for (int i = 0; i < 4; ++i) {
                    const char h = s_[pos_++];
                    // Each digit shifts in four bits, so "00e9" gives 0xE9; digits in either case
                    // are accepted.
                    cp <<= 4;
                    if (h >= '0' && h <= '9')
                        cp |= static_cast<std::uint32_t>(h - '0');
                    else if (h >= 'a' && h <= 'f')
                        cp |= static_cast<std::uint32_t>(h - 'a' + 10);
                    else if (h >= 'A' && h <= 'F')
                        cp |= static_cast<std::uint32_t>(h - 'A' + 10);
                    else
                        return false;
                }
                if (cp >= 0xD800 && cp <= 0xDFFF)
                    return false; // the writer never needs surrogates
                // Since surrogates were rejected, text outside the BMP can only arrive as raw
                // UTF-8 bytes, never as escapes.
                PutUtf8(out, cp);
                break;
            }
            default:
                return false;
            }
        }
        // The text ended before the closing quote.
        return false;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

// Records of RFC 4180 CSV whose every record ends with CR LF; none when the text breaks the
// format (a bare LF or CR between fields, a stray quote, a missing record end).
inline std::optional<std::vector<std::vector<std::string>>> SplitCsv(std::string_view s) {
    std::vector<std::vector<std::string>> records;
    std::size_t i = 0;
    // Each outer pass reads one record. Empty input gives zero records, and a last record without
    // CR LF fails at the check below.
    while (i < s.size()) {
        std::vector<std::string> record;
        for (;;) {
            std::string field;
            // A quoted field may hold commas, CR, LF and doubled quotes; each "" inside it yields
            // one quote.
            if (i < s.size() && s[i] == '"') {
                ++i;
                for (;;) {
                    if (i >= s.size())
                        return std::nullopt;
                    if (s[i] == '"') {
                        if (i + 1 < s.size() && s[i + 1] == '"') {
                            field.push_back('"');
                            i += 2;
                            continue;
                        }
                        // After the closing quote, the next character must be a comma or CR LF, so
                        // input such as "a"b fails below.
                        ++i;
                        break;
                    }
                    field.push_back(s[i++]);
                }
            } else {
                // An unquoted field stops at a comma, CR or LF and may be empty, so ",," gives
                // empty fields; a quote inside it fails.
                while (i < s.size() && s[i] != ',' && s[i] != '\r' && s[i] != '\n') {
                    if (s[i] == '"')
                        return std::nullopt;
                    field.push_back(s[i++]);
                }
            }
            record.push_back(std::move(field));
            if (i < s.size() && s[i] == ',') {
                ++i;
                continue;
            }
            // Only the CR LF pair ends a record; a bare CR or LF after a field reaches the failure
            // below.
            if (s.substr(i).starts_with("\r\n")) {
                i += 2;
                break;
            }
            return std::nullopt;
        }
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace parseback
