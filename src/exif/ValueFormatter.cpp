#include "ValueFormatter.h"

#include "ExifError.h"
#include "NumberText.h"
#include "TagTable.h"
#include "TextDecoding.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace fennaway::exif {
namespace {

constexpr std::int64_t kMax31Bits = std::int64_t{1} << 31;

// A rational as read; its "N/D" text is written only where it is shown.
struct Rational {
    std::int64_t n = 0;
    std::int64_t d = 0;
    std::optional<double> quotient; // none when D is 0
    void AppendText(TextBuffer& out) const {
        AppendDecimal(out, n);
        out.Push('/');
        AppendDecimal(out, d);
    }
};

std::optional<Rational> ReadRational(const ByteView& raw, std::int64_t pos, bool signedForm,
                                     bool little) {
    // Both halves with one check: each lies inside exactly when the pair does.
    if (!raw.Contains(pos, 8))
        return std::nullopt;
    Rational r;
    if (signedForm) {
        r.n = *raw.Signed(pos, 4, little);
        r.d = *raw.Signed(pos + 4, 4, little);
    } else {
        r.n = static_cast<std::int64_t>(*raw.Unsigned(pos, 4, little));
        r.d = static_cast<std::int64_t>(*raw.Unsigned(pos + 4, 4, little));
    }
    if (r.d != 0)
        r.quotient = static_cast<double>(r.n) / static_cast<double>(r.d);
    return r;
}

// How a rational is shown as a number: derived from its quotient, with so many decimals.
struct Derived {
    double (*derive)(double);
    int decimals;
};

// The number a rational of the signed or unsigned form is shown as, or none for the plain
// "N/D" form (and, with two or more values, the list of quotients).
std::optional<Derived> DerivedOf(Presentation shown, bool signedForm) {
    // Each presentation is for one of the two forms; a value of the other shows as "N/D".
    const bool forSigned =
        shown == Presentation::SignedQuotient || shown == Presentation::ApexShutter;
    if (forSigned != signedForm)
        return std::nullopt;
    switch (shown) {
    case Presentation::Quotient:
    case Presentation::SignedQuotient:
        return Derived{[](double q) { return q; }, 1};
    case Presentation::Reciprocal:
        return Derived{[](double q) { return 1 / q; }, 0};
    case Presentation::ApexAperture:
        return Derived{[](double q) { return std::pow(std::sqrt(2.0), q); }, 1};
    case Presentation::ApexShutter:
        return Derived{[](double q) { return std::pow(2.0, q); }, 0};
    default:
        return std::nullopt;
    }
}

// The failures of one entry, as the reader reports them.
struct Formatter {
    TagRecord& rec;
    const EntryContext& ctx;
    TextBuffer& out;
    std::string& failure;

    bool Fail(std::string description) {
        failure = std::move(description);
        return false;
    }

    bool RawData(int typeSize, ByteView& raw) {
        const std::int64_t total = static_cast<std::int64_t>(typeSize) * rec.Count;
        if (total <= 4) {
            raw = ctx.window.Clipped(ctx.entryOffset + 8, 4);
            return true;
        }
        const auto offset = static_cast<std::int64_t>(rec.Value);
        if (offset >= kMax31Bits)
            return Fail("A value offset does not fit in 31 bits.");
        raw = ctx.window.Clipped(ctx.base + offset, total);
        return true;
    }

    bool Rationals(const ByteView& raw, bool signedForm) {
        const bool le = ctx.littleEndian;
        const char sep = ctx.decimalSeparator;
        const Presentation presentation = PresentationOf(rec.Tag);
        const std::optional<Derived> shown = DerivedOf(presentation, signedForm);
        if (rec.Count >= 2 && !shown) {
            for (std::int64_t k = 0; k < rec.Count; ++k) {
                const std::optional<Rational> r = ReadRational(raw, 8 * k, signedForm, le);
                if (!r)
                    return Fail(kOutsideWindow);
                if (k > 0)
                    out.Push('/');
                if (!r->quotient)
                    r->AppendText(out);
                else
                    AppendFixed(out, *r->quotient, 3, sep);
            }
            return true;
        }

        const std::optional<Rational> r = ReadRational(raw, 0, signedForm, le);
        if (!r)
            return Fail(kOutsideWindow);
        if (r->quotient)
            rec.Value = *r->quotient;
        if (!shown) {
            r->AppendText(out);
            return true;
        }
        if (presentation == Presentation::Reciprocal && r->quotient && *r->quotient == 0)
            return Fail("Division by zero.");
        // The plain rational where there is no number to show (zero denominator, or a
        // result too large for a double).
        if (!r->quotient || !AppendFixed(out, shown->derive(*r->quotient), shown->decimals, sep))
            r->AppendText(out);
        return true;
    }

    bool Undefined(const ByteView& raw) {
        switch (PresentationOf(rec.Tag)) {
        case Presentation::Version: {
            // Only the leading digits count: no blanks, sign or fraction.
            std::uint64_t major = 0;
            for (const char c : raw.Clipped(0, 2).Chars()) {
                if (c < '0' || c > '9')
                    break;
                major = major * 10 + static_cast<std::uint64_t>(c - '0');
            }
            AppendDecimal(out, major);
            out.Push('.');
            AppendDecodedTextWithoutNuls(out, raw.Clipped(2, 2).Bytes());
            return true;
        }
        case Presentation::Components: {
            static constexpr std::string_view kLetters[] = {"", "Y", "Cb", "Cr", "R", "G", "B"};
            for (int i = 0; i < 4; ++i) {
                const std::optional<std::uint8_t> b = raw.Byte(i);
                if (!b)
                    return Fail(kOutsideWindow);
                if (*b > 6)
                    return Fail("Invalid component code " + std::to_string(*b) + ".");
                out.Append(kLetters[*b]);
            }
            return true;
        }
        case Presentation::PrintableBytes:
            AppendPrintable(out, raw.Bytes());
            return true;
        case Presentation::FirstByte: {
            const std::optional<std::uint8_t> b = raw.Byte(0);
            if (!b)
                return Fail(kOutsideWindow);
            AppendDecimal(out, static_cast<std::uint64_t>(*b));
            return true;
        }
        default:
            AppendDecodedTextWithoutNuls(out, raw.Bytes());
            return true;
        }
    }

    bool Format() {
        const int size = TypeSize(rec.Type);
        if (size < 0)
            return Fail("Unknown value type " + std::to_string(rec.Type) + ".");
        ByteView raw;
        if (!RawData(size, raw))
            return false;
        const bool le = ctx.littleEndian;
        switch (rec.Type) {
        case type::kAscii:
            AppendDecodedTextWithoutNuls(out, raw.Bytes());
            return true;
        case 0: // no type: no bytes, no text
        case type::kByte:
        case type::kShort:
        case type::kLong:
        case type::kFloat: // FLOAT and DOUBLE show their bits as an unsigned number
        case type::kDouble: {
            if (size == 0)
                return true;
            const std::optional<std::uint64_t> v = raw.Unsigned(0, size, le);
            if (!v)
                return Fail(kOutsideWindow);
            AppendDecimal(out, *v);
            return true;
        }
        case type::kSByte:
        case type::kSShort:
        case type::kSLong: {
            const std::optional<std::int64_t> v = raw.Signed(0, size, le);
            if (!v)
                return Fail(kOutsideWindow);
            AppendDecimal(out, *v);
            return true;
        }
        case type::kRational:
        case type::kSRational:
            return Rationals(raw, rec.Type == type::kSRational);
        default: // type::kUndefined
            return Undefined(raw);
        }
    }
};

[[gnu::noinline]] bool FormatGeneral(TagRecord& rec, const EntryContext& ctx, TextBuffer& out,
                                     std::string& failure) {
    // Text values leave their NULs out as they are copied; no other presentation has any.
    return Formatter{rec, ctx, out, failure}.Format();
}

} // namespace

bool FormatValue(TagRecord& rec, const EntryContext& ctx, TextBuffer& out, std::string& failure) {
    // The commonest entry, one SHORT or LONG held in the entry itself: its number at once,
    // without the general path's frame.
    if ((rec.Type == type::kShort && rec.Count <= 2) ||
        (rec.Type == type::kLong && rec.Count <= 1)) {
        if (const auto v = ctx.window.Unsigned(
                ctx.entryOffset + 8, rec.Type == type::kShort ? 2 : 4, ctx.littleEndian)) {
            AppendDecimal(out, *v);
            return true;
        }
    }
    // Text, the next commonest, also without that frame; an offset too large is the general
    // path's failure.
    if (rec.Type == type::kAscii) {
        const auto offset = static_cast<std::int64_t>(rec.Value);
        if (rec.Count <= 4) {
            AppendDecodedTextWithoutNuls(out, ctx.window.Clipped(ctx.entryOffset + 8, 4).Bytes());
            return true;
        }
        if (offset < kMax31Bits) {
            AppendDecodedTextWithoutNuls(out,
                                         ctx.window.Clipped(ctx.base + offset, rec.Count).Bytes());
            return true;
        }
    }
    return FormatGeneral(rec, ctx, out, failure);
}

} // namespace fennaway::exif
