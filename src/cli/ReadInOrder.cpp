// Somewhat over 400 lines: the ring and the three kinds of thread that share it (the calling
// thread, the parsing and the reading threads) keep one lock and its rules in one class.
#include "cli/ReadInOrder.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace fennaway::cli {
namespace {

// One slow read may be the scheduler's doing on a busy machine; several in a row are the
// storage's.
constexpr int kSlowReadsInARow = 4;
// The most files a parsing thread takes at once. Runs start at one file and grow, so a short
// list still spreads over every thread and the first results come out soon.
constexpr std::size_t kLongestRun = 16;
// Files in the ring per parsing thread, beside the reads ahead: two of the longest runs, so
// that a thread finds a whole run while the calling thread writes the one before, few enough
// that a slow consumer holds little in memory.
constexpr std::size_t kSlotsPerJob = 32;

enum class ReadState { Waiting, Reading, Done };

// How long this thread has waited for a core, from the scheduler's statistics; zero where the
// system does not say. On a busy machine a quick read can look slow for that wait alone.
std::chrono::nanoseconds WaitForCore() {
    std::FILE* stats = std::fopen("/proc/thread-self/schedstat", "re");
    if (!stats)
        return {};
    unsigned long long running = 0;
    unsigned long long waiting = 0;
    const bool read = std::fscanf(stats, "%llu %llu", &running, &waiting) == 2;
    std::fclose(stats);
    return std::chrono::nanoseconds(read ? static_cast<std::int64_t>(waiting) : 0);
}

// One file between its path and its result. A slot is filled again for a later file; its
// strings keep their room.
struct Slot {
    std::string path;
    exif::FileWindow window;
    FileResult result;
    // Taken without the lock by the parsing thread that comes to it first, so that a run of
    // quick reads needs no lock per file.
    std::atomic<ReadState> read = ReadState::Waiting;
    bool parsed = false;
    bool awaited = false; // a parsing thread waits for a reading thread to read it
    // What stopped the reading of this file (out of memory, say): raised on the calling thread
    // in its turn, after the results before it.
    std::exception_ptr failure;
};

// The files in flight live in a ring of slots; file number n is in slot n % ring_.size(). The
// calling thread gives the paths and writes the results in order; reading threads, once
// started, take the oldest file not read yet; parsing threads take the files in order and read
// for themselves the ones no reading thread has taken.
class OrderedReads {
public:
    OrderedReads(const NextPath& next, int jobs,
                 const std::function<exif::ExifReader()>& makeReader, const OnResult& onResult,
                 const TagSelection& tags, const FileStartReads& reads)
        : next_(next), jobs_(static_cast<std::size_t>(std::max(jobs, 1))), makeReader_(makeReader),
          onResult_(onResult), tags_(tags), reads_(reads),
          ringSize_(static_cast<std::size_t>(std::max(reads.inFlight, 1)) + kSlotsPerJob * jobs_),
          wantReaders_(reads.slowRead.count() <= 0) {}

    void Run() {
        try {
            Loop();
        } catch (...) {
            Finish();
            throw;
        }
        Finish();
    }

private:
    void Loop() {
        std::optional<exif::ExifReader> reader;
        exif::FileWindow ownWindow; // only the thread's own reads go here
        int slowInARow = 0;         // of this thread's own reads: a burst that slows every
                                    // thread's read at once is not slow storage
        if (jobs_ == 1) {
            reader.emplace(makeReader_());
            if (!ReadOneByOne(*reader, ownWindow, slowInARow))
                return;
        }
        ring_ = std::vector<Slot>(ringSize_);
        for (;;) {
            if (wantReaders_ && !readersStarted_)
                StartReaders();
            Fill();
            if (jobs_ > 1)
                StartParsers();
            if (consumed_ == filled_)
                break; // the source is done: a file is handed out whenever a path is left
            Slot& slot = ring_[consumed_ % ring_.size()];
            if (jobs_ == 1) {
                const exif::FileWindow* window =
                    TakeWindow(slot, ownWindow, !reader->WholeExifSegment(), slowInARow);
                Parse(slot, *reader, *window);
            } else {
                std::unique_lock lock(mutex_);
                parsedCv_.wait(lock,
                               [&] { return slot.parsed || (wantReaders_ && !readersStarted_); });
                if (!slot.parsed)
                    continue;
                // Every result ready in order, with one wake-up and one lock.
                std::size_t ready = 1;
                while (consumed_ + ready < filled_ && SlotOf(consumed_ + ready).parsed)
                    ++ready;
                lock.unlock();
                for (std::size_t n = consumed_; n < consumed_ + ready; ++n) {
                    Slot& done = SlotOf(n);
                    if (done.failure)
                        std::rethrow_exception(done.failure);
                    onResult_(done.result);
                }
                lock.lock();
                consumed_ += ready;
                continue;
            }
            if (!slot.failure)
                onResult_(slot.result);
            else
                std::rethrow_exception(slot.failure);
            std::lock_guard lock(mutex_);
            ++consumed_;
        }
    }

    // One thread that reads for itself needs no ring: one file at a time in the same slot, the
    // way that costs least while reads are quick. False once the paths are done, true when
    // reads turned slow.
    bool ReadOneByOne(exif::ExifReader& reader, exif::FileWindow& window, int& slowInARow) {
        Slot slot;
        while (!wantReaders_) {
            if (!next_(slot.path))
                return false;
            slot.failure = nullptr;
            if (!reader.WholeExifSegment())
                TimedRead(slot, window, slowInARow);
            Parse(slot, reader, window);
            if (slot.failure)
                std::rethrow_exception(slot.failure);
            onResult_(slot.result);
        }
        return true;
    }

    // Asks for paths until the ring is full or they run out. While the parsing threads read
    // for themselves one thread asks only for the path it reads next, as it always did.
    void Fill() {
        const std::size_t ahead = jobs_ > 1 || readersStarted_ ? ring_.size() : 1;
        std::size_t added = 0;
        while (!sourceDone_ && filled_ + added < consumed_ + ahead) {
            Slot& slot = ring_[(filled_ + added) % ring_.size()];
            slot.read = ReadState::Waiting;
            slot.parsed = false;
            slot.awaited = false;
            slot.failure = nullptr;
            if (next_(slot.path))
                ++added;
            else
                sourceDone_ = true;
        }
        if (added == 0 && !sourceDone_)
            return;
        {
            std::lock_guard lock(mutex_);
            filled_ += added;
            noMorePaths_ = sourceDone_;
        }
        // One path at a time in a steady run: one thread of each kind is enough to wake.
        if (added == 1 && !sourceDone_) {
            toParse_.notify_one();
            toRead_.notify_one();
        } else {
            toParse_.notify_all();
            toRead_.notify_all();
        }
    }

    // Without the lock: the slot's first bytes, in the slot when a reading thread took them,
    // else read here into `own` (a window that stays in the cache from file to file) if
    // `readHere`. None when the run ends meanwhile.
    const exif::FileWindow* TakeWindow(Slot& slot, exif::FileWindow& own, bool readHere,
                                       int& slowInARow) {
        ReadState waiting = ReadState::Waiting;
        if (slot.read.compare_exchange_strong(waiting, ReadState::Reading)) {
            if (readHere)
                TimedRead(slot, own, slowInARow);
            return &own;
        }
        std::unique_lock lock(mutex_);
        slot.awaited = true;
        readDone_.wait(lock, [&] { return stop_ || slot.read == ReadState::Done; });
        return stop_ ? nullptr : &slot.window;
    }

    // After a slow read, the reads that follow have the time they waited for a core taken
    // off, so that a busy machine does not pass for slow storage. Only then: asking costs a
    // read of a file.
    void TimedRead(Slot& slot, exif::FileWindow& window, int& slowInARow) {
        const bool doubt = slowInARow > 0;
        const std::chrono::nanoseconds waitBefore =
            doubt ? WaitForCore() : std::chrono::nanoseconds{};
        const auto start = std::chrono::steady_clock::now();
        ReadWindow(slot, window);
        std::chrono::nanoseconds took = std::chrono::steady_clock::now() - start;
        if (took < reads_.slowRead) {
            slowInARow = 0;
            return;
        }
        if (doubt && (took -= WaitForCore() - waitBefore) < reads_.slowRead)
            return; // the machine's doing, not the storage's
        if (++slowInARow >= kSlowReadsInARow && !wantReaders_)
            AskForReaders();
    }

    void ReadWindow(Slot& slot, exif::FileWindow& window) {
        try {
            reads_.read(slot.path, window);
        } catch (...) {
            slot.failure = std::current_exception();
        }
    }

    void AskForReaders() {
        {
            std::lock_guard lock(mutex_);
            wantReaders_ = true;
        }
        parsedCv_.notify_all();
    }

    void Parse(Slot& slot, exif::ExifReader& reader, const exif::FileWindow& window) {
        if (slot.failure)
            return;
        FileResult& result = slot.result;
        result.path = slot.path;
        std::optional<exif::ExifError> error =
            reader.WholeExifSegment() ? reader.Read(slot.path) : reader.Read(window);
        if (error)
            result.error = error->Description();
        else
            result.error.clear();
        TakeReaderOutcome(result, reader, tags_);
    }

    // An exception must not leave a thread (that would end the program with rows unwritten):
    // it goes with the file to the calling thread.
    void ParseFiles() {
        std::optional<exif::ExifReader> reader;
        exif::FileWindow ownWindow;
        int slowInARow = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            toParse_.wait(lock, [&] { return stop_ || parseNext_ < filled_ || noMorePaths_; });
            if (stop_ || parseNext_ == filled_)
                return;
            // A run of files at a time, so that the lock and the wake-ups cost little per file
            // while reads are quick; short enough that every thread gets some.
            const std::size_t first = parseNext_;
            const std::size_t count = std::min(filled_ - first, runSize_);
            runSize_ = std::min(runSize_ * 2, kLongestRun);
            parseNext_ += count;
            std::exception_ptr noReader;
            lock.unlock();
            if (!reader) {
                try {
                    reader.emplace(makeReader_());
                } catch (...) {
                    noReader = std::current_exception();
                }
            }
            // The reader reads further itself: the first bytes alone would be read twice.
            const bool readHere = reader && !reader->WholeExifSegment();
            for (std::size_t n = first; n < first + count; ++n) {
                Slot& slot = SlotOf(n);
                const exif::FileWindow* window = TakeWindow(slot, ownWindow, readHere, slowInARow);
                if (!window)
                    return;
                if (!reader) {
                    slot.failure = noReader;
                    continue;
                }
                try {
                    Parse(slot, *reader, *window);
                } catch (...) {
                    slot.failure = std::current_exception();
                }
            }
            lock.lock();
            for (std::size_t n = first; n < first + count; ++n)
                SlotOf(n).parsed = true;
            if (consumed_ >= first && consumed_ < first + count)
                parsedCv_.notify_one();
        }
    }

    Slot& SlotOf(std::size_t number) { return ring_[number % ring_.size()]; }

    void ReadFiles() {
        std::unique_lock lock(mutex_);
        for (;;) {
            toRead_.wait(lock, [&] { return stop_ || FindUnread(); });
            if (stop_)
                return;
            Slot& slot = ring_[readNext_++ % ring_.size()];
            ReadState waiting = ReadState::Waiting;
            if (!slot.read.compare_exchange_strong(waiting, ReadState::Reading))
                continue; // a parsing thread came first
            lock.unlock();
            ReadWindow(slot, slot.window);
            lock.lock();
            slot.read = ReadState::Done;
            if (slot.awaited)
                readDone_.notify_all();
        }
    }

    // With the lock held: moves readNext_ to the oldest file that nobody reads yet.
    bool FindUnread() {
        readNext_ = std::max(readNext_, consumed_);
        while (readNext_ < filled_ && ring_[readNext_ % ring_.size()].read != ReadState::Waiting)
            ++readNext_;
        return readNext_ < filled_;
    }

    void StartParsers() {
        while (parsers_.size() < jobs_ && parsers_.size() < filled_ && !parsersRefused_) {
            try {
                parsers_.emplace_back([this] { ParseFiles(); });
            } catch (const std::system_error&) {
                // No room for another thread's stack: the threads running give the same
                // output, only none at all cannot go on.
                if (parsers_.empty())
                    throw;
                parsersRefused_ = true;
            }
        }
    }

    void StartReaders() {
        {
            std::lock_guard lock(mutex_);
            readersStarted_ = true;
        }
        const auto count = static_cast<std::size_t>(std::max(reads_.inFlight, 1));
        try {
            while (readers_.size() < count)
                readers_.emplace_back([this] { ReadFiles(); });
        } catch (const std::system_error&) {
            // The parsing threads read what no reading thread takes.
        }
    }

    void Finish() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        toParse_.notify_all();
        toRead_.notify_all();
        readDone_.notify_all();
        for (auto& t : parsers_)
            t.join();
        for (auto& t : readers_)
            t.join();
    }

    const NextPath& next_;
    const std::size_t jobs_;
    const std::function<exif::ExifReader()>& makeReader_;
    const OnResult& onResult_;
    const TagSelection& tags_;
    const FileStartReads& reads_;

    const std::size_t ringSize_;
    std::vector<Slot> ring_; // made when the ring is needed
    std::vector<std::thread> parsers_;
    std::vector<std::thread> readers_;
    bool parsersRefused_ = false;
    bool sourceDone_ = false; // the calling thread's own view of noMorePaths_

    std::mutex mutex_;
    std::condition_variable toParse_;  // a path was given, or the run ends
    std::condition_variable toRead_;   // the same, for the reading threads
    std::condition_variable readDone_; // a reading thread has read a file
    std::condition_variable parsedCv_; // a file was parsed, or reading threads are wanted
    // Written under the lock; the calling thread writes the first three.
    std::size_t filled_ = 0;   // paths given
    std::size_t consumed_ = 0; // results written
    bool noMorePaths_ = false;
    bool readersStarted_ = false;
    std::atomic<bool> wantReaders_; // also read without the lock
    std::size_t parseNext_ = 0;     // the next file a parsing thread takes
    std::size_t runSize_ = 1;
    std::size_t readNext_ = 0; // no file before it waits for a reading thread
    bool stop_ = false;
};

} // namespace

void ReadOne(exif::ExifReader& reader, const std::string& path, FileResult& result,
             const TagSelection& tags) {
    result.path = path;
    if (std::optional<exif::ExifError> error = reader.Read(path))
        result.error = error->Description();
    else
        result.error.clear();
    TakeReaderOutcome(result, reader, tags);
}

void ReadInOrder(const NextPath& next, int jobs,
                 const std::function<exif::ExifReader()>& makeReader, const OnResult& onResult,
                 const TagSelection& tags, const FileStartReads& reads) {
    OrderedReads(next, jobs, makeReader, onResult, tags, reads).Run();
}

void ReadInOrder(const std::vector<std::string>& paths, int jobs,
                 const std::function<exif::ExifReader()>& makeReader, const OnResult& onResult,
                 const FileStartReads& reads) {
    std::size_t index = 0;
    ReadInOrder(
        [&](std::string& path) {
            if (index == paths.size())
                return false;
            path = paths[index++];
            return true;
        },
        jobs, makeReader, onResult, {}, reads);
}

} // namespace fennaway::cli
