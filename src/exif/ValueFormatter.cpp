#include "ValueFormatter.h"

#include "NumberText.h"
#include "TagDictionary.h"
#include "TextDecoding.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace fennaway::exif {
namespace {

constexpr std::int64_t kMax31Bits = std::int64_t{1} << 31;

// A rational as read; its "N/D" text is built only where it is shown.
struct Rational {
    std::int64_t n = 0;
    std::int64_t d = 0;
    std::optional<double> quotient; // none when D is 0
    std::string Text() const { return PlainDecimal(n) + "/" + PlainDecimal(d); }
};

Rational ReadRational(const ByteView& raw, std::int64_t pos, bool signedForm, bool little) {
    Rational r;
    if (signedForm) {
        r.n = raw.Signed(pos, 4, little);
        r.d = raw.Signed(pos + 4, 4, little);
    } else {
        r.n = static_cast<std::int64_t>(raw.Unsigned(pos, 4, little));
        r.d = static_cast<std::int64_t>(raw.Unsigned(pos + 4, 4, little));
    }
    if (r.d != 0)
        r.quotient = static_cast<double>(r.n) / static_cast<double>(r.d);
    return r;
}

ByteView RawData(const TagRecord& rec, const EntryContext& ctx, int typeSize) {
    const std::int64_t total = static_cast<std::int64_t>(typeSize) * rec.Count;
    if (total <= 4)
        return ctx.window.Clipped(ctx.entryOffset + 8, 4);
    const auto offset = static_cast<std::int64_t>(rec.Value);
    if (offset >= kMax31Bits)
        throw ParseFailure("A value offset does not fit in 31 bits.");
    return ctx.window.Clipped(ctx.base + offset, total);
}

// A derived number, or the plain rational where there is none to show (zero denominator,
// or a result too large for a double).
std::string Derived(const Rational& r, double (*f)(double), int decimals, char sep) {
    if (!r.quotient)
        return r.Text();
    std::string s = FormatFixed(f(*r.quotient), decimals, sep);
    return s.empty() ? r.Text() : s;
}

struct Presentation {
    double (*derive)(double);
    int decimals;
};

// The per-tag presentation of a rational, or none for the plain "N/D" form (and, with two
// or more values, the list of quotients).
std::optional<Presentation> PresentationOf(std::int32_t tag, bool signedForm) {
    const auto identity = [](double q) { return q; };
    if (signedForm) {
        switch (tag) {
        case 37377: // ShutterSpeedValue: APEX to 1/seconds
            return Presentation{[](double q) { return std::pow(2.0, q); }, 0};
        case 37380: // ExposureBiasValue
            return Presentation{identity, 1};
        default:
            return std::nullopt;
        }
    }
    switch (tag) {
    case 282:
    case 283:
    case 33437:
    case 37382:
    case 37386:
    case 41486:
    case 41487:
        return Presentation{identity, 1};
    case 33434: // ExposureTime as 1/seconds
        return Presentation{[](double q) { return 1 / q; }, 0};
    case 37378: // ApertureValue and MaxApertureValue: APEX to an f-number
    case 37381:
        return Presentation{[](double q) { return std::pow(std::sqrt(2.0), q); }, 1};
    default:
        return std::nullopt;
    }
}

std::string FormatRational(TagRecord& rec, const ByteView& raw, const EntryContext& ctx,
                           bool signedForm) {
    const bool le = ctx.littleEndian;
    const char sep = ctx.decimalSeparator;
    const std::optional<Presentation> shown = PresentationOf(rec.Tag, signedForm);
    if (rec.Count >= 2 && !shown) {
        std::string text;
        for (std::int64_t k = 0; k < rec.Count; ++k) {
            const Rational r = ReadRational(raw, 8 * k, signedForm, le);
            if (k > 0)
                text.push_back('/');
            text += r.quotient ? FormatFixed(*r.quotient, 3, sep) : r.Text();
        }
        return text;
    }

    const Rational r = ReadRational(raw, 0, signedForm, le);
    if (r.quotient)
        rec.Value = *r.quotient;
    if (!shown)
        return r.Text();
    if (rec.Tag == 33434 && !signedForm && r.quotient && *r.quotient == 0)
        throw ParseFailure("Division by zero.");
    return Derived(r, shown->derive, shown->decimals, sep);
}

std::string FormatUndefined(const TagRecord& rec, const ByteView& raw) {
    switch (rec.Tag) {
    case 36864:   // ExifVersion
    case 40960: { // FlashPixVersion
        // Only the leading digits count: no blanks, sign or fraction.
        int major = 0;
        for (const char c : raw.Clipped(0, 2).Chars()) {
            if (c < '0' || c > '9')
                break;
            major = major * 10 + (c - '0');
        }
        return std::to_string(major) + "." + DecodeText(raw.Clipped(2, 2).Bytes());
    }
    case 37121: { // ComponentsConfiguration
        static constexpr const char* kLetters[] = {"", "Y", "Cb", "Cr", "R", "G", "B"};
        std::string text;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t b = raw.Byte(i);
            if (b > 6)
                throw ParseFailure("Invalid component code " + std::to_string(b) + ".");
            text += kLetters[b];
        }
        return text;
    }
    case 37500: // MakerNote
        return PrintableOnly(raw.Bytes());
    case 41728: // FileSource
    case 41729: // SceneType
        return PlainDecimal(static_cast<std::uint64_t>(raw.Byte(0)));
    default:
        return DecodeText(raw.Bytes());
    }
}

} // namespace

void FormatValue(TagRecord& rec, const EntryContext& ctx) {
    const int size = TypeSize(rec.Type);
    if (size < 0)
        throw ParseFailure("Unknown value type " + std::to_string(rec.Type) + ".");
    const ByteView raw = RawData(rec, ctx, size);
    const bool le = ctx.littleEndian;

    switch (rec.Type) {
    case 2:
        rec.Text = DecodeText(raw.Bytes());
        break;
    case 0:
    case 1:
    case 3:
    case 4:
    case 11:
    case 12:
        rec.Text = size == 0 ? std::string() : PlainDecimal(raw.Unsigned(0, size, le));
        break;
    case 6:
    case 8:
    case 9:
        rec.Text = PlainDecimal(raw.Signed(0, size, le));
        break;
    case 5:
    case 10:
        rec.Text = FormatRational(rec, raw, ctx, rec.Type == 10);
        break;
    default: // 7, UNDEFINED
        rec.Text = FormatUndefined(rec, raw);
        break;
    }
    std::erase(rec.Text, '\0');
}

} // namespace fennaway::exif
