#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace fennaway::exif {

void AppendDecimal(TextBuffer& out, std::uint64_t value) {
    if (value < 10) { // most enumerated values: orientation, units, flash, metering
        out.Push(static_cast<char>('0' + value));
        return;
    }
    char* p = out.Room(20);
    out.Commit(std::to_chars(p, p + 20, value).ptr);
}
void AppendDecimal(TextBuffer& out, std::int64_t value) {
    char* p = out.Room(20);
    out.Commit(std::to_chars(p, p + 20, value).ptr);
}

namespace {

// The pattern written from a whole number of 10^-decimals units, ending at `end`; returns
// where it starts.
char* FixedFromUnits(char* end, std::uint64_t units, int decimals, bool negative, char separator) {
    char* p = end;
    for (int i = 0; i < decimals; ++i, units /= 10)
        *--p = static_cast<char>('0' + units % 10);
    if (decimals > 0)
        *--p = separator;
    do {
        *--p = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units != 0);
    if (negative)
        *--p = '-';
    return p;
}

// Away from a tie, rounding the scaled value directly gives the same digits as the decimal
// rounding, at a fraction of its cost. The value in whole 10^-decimals units (at most 10^15),
// or false where the decimal rounding is needed.
bool DirectUnits(double value, int decimals, std::uint64_t& units) {
    static constexpr double kPow10[] = {1, 10, 100, 1000};
    if (decimals < 0 || decimals > 3)
        return false;
    const double scaled = std::fabs(value) * kPow10[decimals];
    if (!(scaled < 1e15))
        return false;
    // Below 1e15 the integer part converts exactly, without a call to floor (and as a signed
    // number, in one instruction).
    const auto truncated = static_cast<std::int64_t>(scaled);
    const double fraction = scaled - static_cast<double>(truncated);
    if (!(std::fabs(fraction - 0.5) > 1e-12 * (scaled + 1)))
        return false;
    units = static_cast<std::uint64_t>(truncated + (fraction > 0.5 ? 1 : 0));
    return true;
}

// The direct rounding written ending at `end`; returns the start, or null.
char* FixedDirect(char* end, double value, int decimals, char separator) {
    std::uint64_t units = 0;
    if (!DirectUnits(value, decimals, units))
        return nullptr;
    return FixedFromUnits(end, units, decimals, value < 0 && units != 0, separator);
}

std::string FormatFixedDecimal(double value, int decimals, char separator);

} // namespace

bool AppendFixed(TextBuffer& out, double value, int decimals, char separator) {
    if (!std::isfinite(value))
        return false;
    // Written to end in the middle of a room twice its size, then copied 32 bytes at once:
    // a copy of constant size, whatever the number's length (at most 18 characters).
    char buf[64] = {};
    if (const char* p = FixedDirect(buf + 32, value, decimals, separator)) {
        std::memcpy(out.Room(32), p, 32);
        out.Commit(out.Data() + out.Size() + (buf + 32 - p));
        return true;
    }
    out.Append(FormatFixedDecimal(value, decimals, separator));
    return true;
}

std::string FormatFixed(double value, int decimals, char separator) {
    if (!std::isfinite(value))
        return {};
    char buf[32];
    if (const char* p = FixedDirect(buf + sizeof buf, value, decimals, separator))
        return std::string(p, static_cast<std::size_t>(buf + sizeof buf - p));
    return FormatFixedDecimal(value, decimals, separator);
}

namespace {

std::string FormatFixedDecimal(double value, int decimals, char separator) {
    // 15 significant digits first, as the display would show them, then the decimal rounding:
    // so 0.15 rounds to 0.2 although its binary value lies just below.
    // to_chars gives the same correctly rounded digits as printf's "%.14e", at a fraction of
    // its cost.
    char buf[40];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    std::string digits(1, buf[0]);
    digits.append(buf + 2, 14);
    int exponent = 0; // "d.dddddddddddddde[+-]xx"
    std::from_chars(buf + 17 + (buf[17] == '+'), res.ptr, exponent);

    const int keep = exponent + 1 + decimals; // significant digits that survive
    std::string units;                        // the result in steps of 10^-decimals
    bool roundUp = false;
    if (keep <= 0) {
        roundUp = keep == 0 && digits[0] >= '5';
    } else if (keep >= static_cast<int>(digits.size())) {
        units = digits + std::string(static_cast<std::size_t>(keep) - digits.size(), '0');
    } else {
        units = digits.substr(0, static_cast<std::size_t>(keep));
        roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
    }
    if (roundUp) {
        int i = static_cast<int>(units.size()) - 1;
        for (; i >= 0 && units[static_cast<std::size_t>(i)] == '9'; --i)
            units[static_cast<std::size_t>(i)] = '0';
        if (i < 0)
            units.insert(units.begin(), '1');
        else
            ++units[static_cast<std::size_t>(i)];
    }
    if (units.size() < static_cast<std::size_t>(decimals) + 1)
        units.insert(0, static_cast<std::size_t>(decimals) + 1 - units.size(), '0');
    const std::size_t first = units.find_first_not_of('0');
    std::string out;
    if (value < 0 && first != std::string::npos)
        out.push_back('-');
    const std::size_t intDigits = units.size() - static_cast<std::size_t>(decimals);
    std::size_t lead = 0; // leading zeros of the integer part, keeping one
    while (lead + 1 < intDigits && units[lead] == '0')
        ++lead;
    out.append(units, lead, intDigits - lead);
    if (decimals > 0) {
        out.push_back(separator);
        out.append(units, intDigits, std::string::npos);
    }
    return out;
}

} // namespace

double LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const std::size_t digitsStart = i;
    std::uint64_t whole = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        whole = whole * 10 + static_cast<std::uint64_t>(text[i++] - '0');
    // Plain digits, as a directory offset is: exact in a double, no need for strtod.
    if (i > digitsStart && i - digitsStart <= 15 &&
        (i == text.size() || (text[i] != '.' && text[i] != 'e' && text[i] != 'E'))) {
        const auto v = static_cast<double>(whole);
        return text[start] == '-' ? -v : v;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
    }
    if (i == digitsStart || (i == digitsStart + 1 && text[digitsStart] == '.'))
        return 0.0;
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9')
                ++j;
            end = j;
        }
    }
    const std::string number(text.substr(start, end - start));
    const double v = std::strtod(number.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0;
}

std::optional<std::int32_t> RoundToInt32(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = std::nearbyint(value); // default rounding mode: halves to even
    if (r < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        r > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

} // namespace fennaway::exif
