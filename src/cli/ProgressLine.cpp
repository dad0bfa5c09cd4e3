/*
 * Draws a one-line progress report in place on a terminal, through the write callback and the
 * injected clock. PathKnown and FileDone raise the known and done counts. FileDone redraws at most
 * once per kRedrawEvery, while Hide, Show and Finish erase and restore the line around other
 * output; after Finish nothing is drawn again.
 */
#include "cli/ProgressLine.h"

#include <cmath>
#include <cstdio>

namespace fennaway::cli {

namespace {

// Back to the start of the line, and clear to its end.
constexpr std::string_view kReturn = "\r";
constexpr std::string_view kClearToEnd = "\x1b[K";

// Puts a comma before each group of three digits counted from the right: 1234567 gives 1,234,567.
std::string Grouped(std::uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return grouped;
}

std::string Rate(double perSecond) {
    // Rates of 10 and over are rounded to whole numbers, so 41.6 gives 42; slower rates keep one
    // decimal, as in 7.5.
    if (perSecond >= 10)
        return Grouped(static_cast<std::uint64_t>(std::llround(perSecond)));
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", perSecond);
    return text;
}

std::string TimeLeft(double seconds) {
    // Seconds are rounded up, and from one minute on the minutes are rounded up too: 61 s gives 2
    // min left, and 3601 s gives 61 min, shown as 1 h 1 min left.
    const auto whole = static_cast<std::uint64_t>(std::ceil(seconds));
    if (whole < 60)
        return std::to_string(whole) + " s left";
    const std::uint64_t minutes = (whole + 59) / 60;
    if (minutes < 60)
        return std::to_string(minutes) + " min left";
    return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min left";
}

} // namespace

ProgressLine::ProgressLine(Write write, std::function<Clock::time_point()> now, int columns)
    : write_(std::move(write)), now_(std::move(now)), columns_(columns), start_(now_()) {}

std::string ProgressLine::Text(std::uint64_t done, std::uint64_t known, bool listEnded,
                               Clock::duration elapsed) {
    // A '+' after the known count marks a list still growing; the singular is used only when
    // exactly one photo is known and the list has ended.
    std::string text = Grouped(done) + " of " + Grouped(known) + (listEnded ? "" : "+") +
                       (known == 1 && listEnded ? " photo" : " photos");
    const double seconds = std::chrono::duration<double>(elapsed).count();
    // Under a second the rate says more about starting up than about the run.
    if (seconds < 1 || done == 0)
        return text;
    const double perSecond = static_cast<double>(done) / seconds;
    text += ", " + Rate(perSecond) + " a second";
    // Time left is shown only once the total is fixed and work remains: 1,000 photos left at 40 a
    // second gives 25 s left.
    if (listEnded && known > done)
        text += ", " + TimeLeft(static_cast<double>(known - done) / perSecond);
    return text;
}

void ProgressLine::FileDone() {
    ++done_;
    // Counting goes on after Finish, but nothing is drawn.
    if (finished_)
        return;
    const Clock::time_point now = now_();
    // The first call draws at once; later calls draw only when at least kRedrawEvery has passed
    // since the last drawing.
    if (!drawnOnce_ || now - drawn_ >= kRedrawEvery)
        Draw(now);
}

void ProgressLine::Draw(Clock::time_point now) {
    std::string line = Text(done_, known_, listEnded_, now - start_);
    // A width of 0 (unknown) or 1 leaves the line uncut; otherwise it is cut by bytes to columns -
    // 1.
    if (columns_ > 1 && line.size() >= static_cast<std::size_t>(columns_))
        line.resize(static_cast<std::size_t>(columns_ - 1)); // the cursor stays on the line
    std::string bytes;
    // Return and then clear to the end of the line, so a shorter new line leaves no tail of the
    // old one.
    bytes.append(kReturn).append(line).append(kClearToEnd);
    write_(bytes);
    drawn_ = now;
    drawnOnce_ = true;
    shown_ = true;
    hidden_ = false;
}

void ProgressLine::Hide() {
    // Nothing is written when the line is not on screen, so a second Hide writes nothing.
    if (!shown_)
        return;
    std::string bytes;
    bytes.append(kReturn).append(kClearToEnd);
    write_(bytes);
    shown_ = false;
    hidden_ = true;
}

void ProgressLine::Show() {
    // Show restores only a line that Hide erased; before the first drawing or after Finish it does
    // nothing.
    if (!hidden_ || finished_)
        return;
    hidden_ = false;
    Draw(now_());
}

void ProgressLine::Finish() {
    // Hide runs before `finished_` is set, so a line still on screen is erased.
    Hide();
    finished_ = true;
}

} // namespace fennaway::cli
