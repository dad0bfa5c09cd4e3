#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace fennaway::cli {

// One line on a terminal that tells how far a long run is: photos done of those known so far,
// photos a second, and the time left once the whole list is known. It is redrawn in place at
// most a few times a second; other output asks it to step aside (Hide, then Show) so that no
// line of its own is mixed into it.
class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;
    using Write = std::function<void(std::string_view bytes)>;

    // `columns`: the terminal's width, 0 where unknown; the line never wraps.
    ProgressLine(Write write, std::function<Clock::time_point()> now = Clock::now, int columns = 0);

    void PathKnown() { ++known_; }
    void ListEnded() { listEnded_ = true; }
    // One more photo handed out; draws the line the first time, then whenever the last drawing
    // is old enough.
    void FileDone();
    // Erases the line, for other output to take its place.
    void Hide();
    // Draws the line again now, if it was shown before Hide.
    void Show();
    // Erases the line for good.
    void Finish();

    // The line's words, e.g. "1,234 of 5,000 photos, 41 a second, 2 min left".
    static std::string Text(std::uint64_t done, std::uint64_t known, bool listEnded,
                            Clock::duration elapsed);

    static constexpr Clock::duration kRedrawEvery = std::chrono::milliseconds(250);

private:
    void Draw(Clock::time_point now);

    Write write_;
    std::function<Clock::time_point()> now_;
    int columns_;
    Clock::time_point start_;
    Clock::time_point drawn_{};
    std::uint64_t known_ = 0;
    std::uint64_t done_ = 0;
    bool listEnded_ = false;
    bool drawnOnce_ = false;
    bool shown_ = false;  // the line is on the terminal now
    bool hidden_ = false; // erased by Hide, to come back on Show
    bool finished_ = false;
};

} // namespace fennaway::cli
