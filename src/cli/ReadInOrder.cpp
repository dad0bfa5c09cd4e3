#include "cli/ReadInOrder.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace fennaway::cli {

FileResult ReadOne(exif::clsEXIF& reader, const std::string& path) {
    FileResult result;
    result.path = path;
    try {
        reader.ImageFile(path);
    } catch (const exif::ExifError& e) {
        result.error = e.Description();
    }
    TakeReaderOutcome(result, reader);
    return result;
}

void ReadInOrder(const std::vector<std::string>& paths, int jobs,
                 const std::function<exif::clsEXIF()>& makeReader,
                 const std::function<void(FileResult&&)>& onResult) {
    const std::size_t count = paths.size();
    const std::size_t threads =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), count);
    if (threads <= 1) {
        exif::clsEXIF reader = makeReader();
        for (const std::string& path : paths)
            onResult(ReadOne(reader, path));
        return;
    }

    // Workers take the next index; results wait in a window until every earlier one is out.
    // The window is bounded so a slow consumer never holds the whole archive in memory.
    const std::size_t window = 64 * threads;
    std::mutex mutex;
    std::condition_variable ready;   // a result arrived
    std::condition_variable advance; // the consumer moved on
    std::deque<std::optional<FileResult>> pending(count < window ? count : window);
    std::size_t next = 0;     // next index to read
    std::size_t consumed = 0; // results handed out
    bool stop = false;

    const auto worker = [&] {
        exif::clsEXIF reader = makeReader();
        std::unique_lock lock(mutex);
        for (;;) {
            advance.wait(lock, [&] { return stop || next >= count || next < consumed + window; });
            if (stop || next >= count)
                return;
            const std::size_t index = next++;
            lock.unlock();
            FileResult result = ReadOne(reader, paths[index]);
            lock.lock();
            pending[index % window] = std::move(result);
            ready.notify_all();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t)
        pool.emplace_back(worker);

    try {
        while (consumed < count) {
            std::unique_lock lock(mutex);
            auto& slot = pending[consumed % window];
            ready.wait(lock, [&] { return slot.has_value(); });
            FileResult result = std::move(*slot);
            slot.reset();
            ++consumed;
            advance.notify_all();
            lock.unlock();
            onResult(std::move(result));
        }
    } catch (...) {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        advance.notify_all();
        for (auto& t : pool)
            t.join();
        throw;
    }
    for (auto& t : pool)
        t.join();
}

} // namespace fennaway::cli
