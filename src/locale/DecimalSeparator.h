#pragma once

namespace fennaway {

namespace exif {
class ExifReader;
}

// The decimal separator of the user's locale, from the C library's locale data as the
// environment names it (LC_ALL, LC_NUMERIC, LANG): "." when that locale is not installed or
// its separator is not one ASCII character. The window and fennaway-extract both take it from
// here, so their rows agree.
char LocaleDecimalSeparator();

// Who reads the numbers a reader writes: people get their locale's separator; programs (CSV,
// JSON) get "." wherever the run took place.
enum class NumberReaders { People, Programs };

// How both programs set up a reader's numbers. The locale is read once, when this is made, so
// every reader of one run writes the same separator.
class ReaderLocale {
public:
    explicit ReaderLocale(NumberReaders readers);
    void SetUp(exif::ExifReader& reader) const;

private:
    char separator_;
};

} // namespace fennaway
