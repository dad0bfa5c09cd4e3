#include "cli/ReadInOrder.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace fennaway::cli {
namespace {

// Files go to the threads and results come back a batch at a time, so that the lock and the
// wake-ups cost little per file. Batches start small and grow, so a short run still spreads
// over every thread and the first results come out soon.
constexpr std::size_t kLargestBatch = 32;
// Batches handed out and not yet written, per thread: enough to keep the threads busy while
// the calling thread writes, few enough that a slow consumer holds little in memory.
constexpr std::size_t kBatchesPerThread = 4;

// Its strings keep their room from one use of the slot to the next.
struct Batch {
    std::vector<std::string> paths; // the first `size` are this batch's
    std::vector<FileResult> results;
    std::size_t size = 0;
    bool read = false; // the results are in
    // What stopped the reading of this batch (out of memory, say): the results before
    // `readCount` are whole, and the error is raised on the calling thread in their turn.
    std::exception_ptr failure;
    std::size_t readCount = 0;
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
                 const TagSelection& tags) {
    if (jobs <= 1) {
        exif::ExifReader reader = makeReader();
        std::string path;
        FileResult result;
        while (next(path)) {
            ReadOne(reader, path, result, tags);
            onResult(result);
        }
        return;
    }

    // Batches live in a ring of slots; batch number n is in slot n % ring.size(). The calling
    // thread fills and writes out batches, workers read them. Between being taken and being
    // read a batch belongs to the worker that took it.
    const auto threads = static_cast<std::size_t>(jobs);
    std::vector<Batch> ring(kBatchesPerThread * threads);
    std::mutex mutex;
    std::condition_variable toRead; // a batch was handed out, or the run ends
    std::condition_variable wasRead;
    std::size_t issued = 0;   // batches handed out; written by the calling thread, under the lock
    std::size_t taken = 0;    // batches a worker took
    std::size_t consumed = 0; // batches written out; written by the calling thread, under the lock
    bool noMore = false;      // every batch has been handed out
    bool stop = false;

    // An exception must not leave a worker (that would end the program with rows unwritten):
    // it goes with the batch to the calling thread.
    const auto worker = [&] {
        std::optional<exif::ExifReader> reader;
        std::unique_lock lock(mutex);
        for (;;) {
            toRead.wait(lock, [&] { return stop || taken < issued || noMore; });
            if (stop || taken == issued)
                return;
            const std::size_t number = taken++;
            Batch& batch = ring[number % ring.size()];
            lock.unlock();
            batch.failure = nullptr;
            batch.readCount = 0;
            try {
                if (!reader)
                    reader.emplace(makeReader());
                if (batch.results.size() < batch.size)
                    batch.results.resize(batch.size);
                for (; batch.readCount < batch.size; ++batch.readCount)
                    ReadOne(*reader, batch.paths[batch.readCount], batch.results[batch.readCount],
                            tags);
            } catch (...) {
                batch.failure = std::current_exception();
            }
            lock.lock();
            batch.read = true;
            if (number == consumed)
                wasRead.notify_one();
        }
    };

    std::vector<std::thread> pool;
    pool.reserve(threads);
    bool threadsRefused = false;
    const auto finish = [&] {
        {
            std::lock_guard lock(mutex);
            noMore = true;
            stop = true;
        }
        toRead.notify_all();
        for (auto& t : pool)
            t.join();
    };

    try {
        std::size_t batchSize = 1;
        bool sourceDone = false;
        for (;;) {
            // Hand out batches until the ring is full or the paths run out.
            std::size_t added = 0;
            while (!sourceDone && issued + added < consumed + ring.size()) {
                Batch& batch = ring[(issued + added) % ring.size()];
                batch.size = 0;
                while (batch.size < batchSize && !sourceDone) {
                    if (batch.size == batch.paths.size())
                        batch.paths.emplace_back();
                    if (next(batch.paths[batch.size]))
                        ++batch.size;
                    else
                        sourceDone = true;
                }
                if (batch.size > 0)
                    ++added;
                batchSize = std::min(batchSize * 2, kLargestBatch);
            }
            if (added > 0 || sourceDone) {
                {
                    std::lock_guard lock(mutex);
                    issued += added;
                    noMore = sourceDone;
                }
                toRead.notify_all();
                while (pool.size() < threads && pool.size() < issued && !threadsRefused) {
                    try {
                        pool.emplace_back(worker);
                    } catch (const std::system_error&) {
                        // No room for another thread's stack: the threads running give the
                        // same output, only none at all cannot go on.
                        if (pool.empty())
                            throw;
                        threadsRefused = true;
                    }
                }
            }
            if (consumed == issued)
                break; // sourceDone: a batch is handed out whenever a path is left
            Batch& batch = ring[consumed % ring.size()];
            {
                std::unique_lock lock(mutex);
                wasRead.wait(lock, [&] { return batch.read; });
                batch.read = false;
            }
            for (std::size_t i = 0; i < batch.readCount; ++i)
                onResult(batch.results[i]);
            if (batch.failure)
                std::rethrow_exception(batch.failure);
            std::lock_guard lock(mutex);
            ++consumed;
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void ReadInOrder(const std::vector<std::string>& paths, int jobs,
                 const std::function<exif::ExifReader()>& makeReader, const OnResult& onResult) {
    std::size_t index = 0;
    ReadInOrder(
        [&](std::string& path) {
            if (index == paths.size())
                return false;
            path = paths[index++];
            return true;
        },
        jobs, makeReader, onResult);
}

} // namespace fennaway::cli
