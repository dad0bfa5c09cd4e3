#pragma once

#include "exif/FileAccess.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fennaway {

class ImageFileAccess;

// Reads the first bytes of the files a run will come to, on worker threads that do nothing
// else, so that no read holds up the window. Reads are asked for by list position; a
// position's read serves only the path it was made for. On a network share every read waits
// a round trip, so many are kept in flight at once: a reader is started whenever a read waits
// and none is idle, up to `threads`; a run over a few local files starts a few.
class ReadAhead {
public:
    struct Read {
        std::string path;
        exif::FileWindow window; // complete once Finished() says so
    private:
        friend class ReadAhead;
        bool done = false;
        bool waited = false;
    };

    // `wake` is called on a worker thread when a read that someone waits for is done.
    ReadAhead(ImageFileAccess& access, std::function<void()> wake, int threads);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Starts reading each (position, path) after the reads asked for before, with one wake-up
    // of the readers for all; nothing for a position that has a read already.
    void Ahead(const std::vector<std::pair<int, std::string>>& reads);
    // The read for position `index` at its turn: the one made ahead when it was made for
    // `path`, otherwise a new one that goes before every other.
    std::shared_ptr<const Read> Turn(int index, const std::string& path);
    // Whether `read` is done, after waiting for it at most `upTo`; if not, `wake` is called
    // when it is.
    bool Finished(const Read& read, std::chrono::nanoseconds upTo = {});
    // Drops every read: those not started are never made, the others are thrown away.
    void Forget();
    // How many reader threads have been started; they stay until the read-ahead goes.
    std::size_t Readers();

private:
    void Work();
    void StartReaders();                            // with the lock held
    bool Queue(int index, const std::string& path); // with the lock held; false if asked before

    ImageFileAccess& access_;
    std::function<void()> wake_;
    int threadCount_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;            // a read someone waits for is done
    std::deque<std::shared_ptr<Read>> queue_; // not started yet
    std::map<int, std::shared_ptr<Read>> byIndex_;
    bool stop_ = false;
    std::size_t idle_ = 0;             // readers waiting for work
    std::vector<std::thread> threads_; // started as reads wait for them
};

} // namespace fennaway
