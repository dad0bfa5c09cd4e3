#include "rows/ReportText.h"

namespace fennaway {

std::size_t CodePointCount(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

std::size_t CodePointCount(std::u16string_view utf16) {
    std::size_t count = utf16.size();
    for (std::size_t i = 1; i < utf16.size(); ++i) {
        const bool low = utf16[i] >= 0xDC00 && utf16[i] <= 0xDFFF;
        const bool highBefore = utf16[i - 1] >= 0xD800 && utf16[i - 1] <= 0xDBFF;
        if (low && highBefore)
            --count;
    }
    return count;
}

void AppendPaddedCell(std::string& line, std::string_view text, std::size_t length,
                      std::size_t width) {
    line += text;
    if (width > length)
        line.append(width - length, ' ');
    line += '\t';
}

void AppendPaddedCell(std::string& line, std::string_view text, std::size_t width) {
    AppendPaddedCell(line, text, CodePointCount(text), width);
}

void EndReportLine(std::string& line) {
    line += "\r\n";
}

void EndClipboardLine(std::string& line) {
    if (!line.empty() && line.back() == '\t')
        line.pop_back();
    const std::size_t end = line.find_last_not_of(' ');
    line.resize(end == std::string::npos ? 0 : end + 1);
    line += "\r\n";
}

} // namespace fennaway
