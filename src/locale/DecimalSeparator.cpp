#include "locale/DecimalSeparator.h"

#include "exif/ExifReader.h"

#include <langinfo.h>
#include <locale.h>

namespace fennaway {

char LocaleDecimalSeparator() {
    // A locale object of its own rather than setlocale: the process's locale (and with it
    // every printf and strtod of the program) stays as it is, and only LC_NUMERIC has to be
    // installed, as LC_ALL, LC_NUMERIC and LANG name it.
    const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (numeric == static_cast<locale_t>(0))
        return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
    const auto first = static_cast<unsigned char>(radix[0]);
    const char separator = first != 0 && first < 0x80 && radix[1] == '\0' ? radix[0] : '.';
    freelocale(numeric);
    return separator;
}

ReaderLocale::ReaderLocale(NumberReaders readers)
    : separator_(readers == NumberReaders::Programs ? '.' : LocaleDecimalSeparator()) {}

void ReaderLocale::SetUp(exif::ExifReader& reader) const {
    reader.SetDecimalSeparator(separator_);
}

} // namespace fennaway
