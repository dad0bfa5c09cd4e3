#include "cli/ReadInOrder.h"
#include "../exif/ExifFixture.h"
#include "../exif/ReaderHelpers.h"
#include "rows/ResultRows.h"
#include "support/Gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <thread>

namespace {

using namespace fixture;
using fennaway::cli::FileResult;
using fennaway::cli::FileStartReads;
using fennaway::cli::ReadInOrder;
using fennaway::exif::ExifReader;

// Files of every outcome, each with a listing of its own, so a result handed out of turn or
// read twice shows.
std::vector<std::string> MakeFiles(const TempDir& dir, int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const std::string name = std::to_string(i) + ".jpg";
        if (i % 7 == 3) {
            paths.push_back((dir.Path() / ("missing-" + name)).string());
        } else if (i % 5 == 1) {
            paths.push_back(dir.Write(name, std::string(50 + i, 'x')));
        } else {
            Blob blob;
            blob.ifd0 = {Short(274, static_cast<std::uint16_t>(i)), Ascii(271, name)};
            paths.push_back(dir.Write(name, blob.Build()));
        }
    }
    return paths;
}

std::vector<fennaway::ResultRow> RowsOf(const FileResult& r) {
    return fennaway::ResultRowsOf(r.path, r);
}

ExifReader MakeReader() {
    return ExifReader::WithIniPath("");
}

// Reading threads as on slow storage, from the first file on.
FileStartReads ReadersFromTheStart() {
    FileStartReads reads;
    reads.slowRead = {};
    return reads;
}

std::vector<FileResult> ReadAll(const std::vector<std::string>& paths, int jobs,
                                const FileStartReads& reads = {}) {
    std::vector<FileResult> results;
    ReadInOrder(
        paths, jobs, MakeReader, [&](FileResult& r) { results.push_back(std::move(r)); }, reads);
    return results;
}

// Every count around the ring's size, with as many threads as files and more, parsing threads
// reading for themselves or reading threads reading for them.
TEST(ReadInOrder, ThreadsGiveTheResultsOfOne) {
    TempDir dir;
    const std::vector<std::string> all = MakeFiles(dir, 300);
    for (const int count : {0, 1, 2, 3, 7, 31, 64, 65, 300}) {
        const std::vector<std::string> paths(all.begin(), all.begin() + count);
        const std::vector<FileResult> one = ReadAll(paths, 1);
        ASSERT_EQ(one.size(), paths.size());
        for (const auto& [jobs, readers] :
             {std::pair{2, false}, {3, false}, {8, false}, {1, true}, {2, true}, {8, true}}) {
            SCOPED_TRACE(std::to_string(count) + " files, -j " + std::to_string(jobs) +
                         (readers ? ", reading threads" : ""));
            const std::vector<FileResult> many =
                ReadAll(paths, jobs, readers ? ReadersFromTheStart() : FileStartReads{});
            ASSERT_EQ(many.size(), one.size());
            for (std::size_t i = 0; i < one.size(); ++i) {
                EXPECT_EQ(many[i].path, paths[i]);
                EXPECT_EQ(RowsOf(many[i]), RowsOf(one[i])) << i;
                EXPECT_EQ(many[i].error, one[i].error) << i;
                EXPECT_EQ(many[i].state, one[i].state) << i;
            }
        }
    }
}

// Each result holds what a fresh read of its file gives, though results and their strings
// are filled again from file to file (the consumer copies here).
TEST(ReadInOrder, HoldsNothingOfAnEarlierFile) {
    TempDir dir;
    const std::vector<std::string> paths = MakeFiles(dir, 40);
    std::vector<FileResult> fresh;
    for (const std::string& path : paths) {
        ExifReader reader = MakeReader();
        fennaway::cli::ReadOne(reader, path, fresh.emplace_back());
    }
    for (const int jobs : {1, 3}) {
        SCOPED_TRACE("-j " + std::to_string(jobs));
        std::vector<FileResult> got;
        ReadInOrder(paths, jobs, MakeReader, [&](FileResult& r) { got.push_back(r); });
        ASSERT_EQ(got.size(), fresh.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(paths[i]);
            const FileResult& want = fresh[i];
            EXPECT_EQ(got[i].state, want.state);
            EXPECT_EQ(got[i].error, want.error);
            EXPECT_EQ(got[i].message, want.message);
            EXPECT_EQ(RowsOf(got[i]), RowsOf(want));
        }
    }
}

// The paths are asked for a bounded stretch ahead of the results, so a list of any length
// streams through.
TEST(ReadInOrder, AsksForPathsOnlyAShortWayAhead) {
    TempDir dir;
    const std::string file = MakeFiles(dir, 1).front();
    for (const int jobs : {1, 2, 4}) {
        SCOPED_TRACE(jobs);
        constexpr std::size_t kPaths = 5000;
        std::size_t given = 0;
        std::size_t handed = 0;
        std::size_t mostAhead = 0;
        ReadInOrder(
            [&](std::string& path) {
                if (given == kPaths)
                    return false;
                ++given;
                mostAhead = std::max(mostAhead, given - handed);
                path = file;
                return true;
            },
            jobs, MakeReader, [&](FileResult&) { ++handed; });
        EXPECT_EQ(handed, kPaths);
        EXPECT_LE(mostAhead, 200u * static_cast<std::size_t>(jobs));
    }
}

// A failed write ends the run: the error comes out, and no thread is left behind.
TEST(ReadInOrder, AnErrorInTheConsumerStopsTheRun) {
    TempDir dir;
    const std::vector<std::string> paths = MakeFiles(dir, 500);
    for (const int jobs : {1, 3}) {
        std::size_t handed = 0;
        EXPECT_THROW(ReadInOrder(paths, jobs, MakeReader,
                                 [&](FileResult&) {
                                     if (++handed == 40)
                                         throw std::runtime_error("full");
                                 }),
                     std::runtime_error);
        EXPECT_EQ(handed, 40u);
    }
}

// Running out of memory in a worker ends the run on the calling thread, with the results in
// order up to where it struck, instead of ending the program from the worker. One worker's
// reader is held until the other's has failed, so both have taken a batch.
TEST(ReadInOrder, AnErrorInAWorkerReachesTheCaller) {
    TempDir dir;
    const std::vector<std::string> paths = MakeFiles(dir, 60);
    fennaway::testing::Gate gate(std::chrono::seconds(20));
    gate.Hold("first reader");
    std::atomic<int> readers = 0;
    const auto makeReader = [&] {
        if (++readers == 1) {
            gate.Pass("first reader");
            return MakeReader();
        }
        gate.Release("first reader");
        throw std::bad_alloc();
    };
    std::vector<std::string> got;
    EXPECT_THROW(ReadInOrder(paths, 2, makeReader, [&](FileResult& r) { got.push_back(r.path); }),
                 std::bad_alloc);
    EXPECT_FALSE(gate.GaveUp());
    ASSERT_LT(got.size(), paths.size());
    EXPECT_EQ(got, std::vector<std::string>(paths.begin(), paths.begin() + got.size()));
}

// Reads held, as on a share that answers late: later files are read meanwhile, more at once
// than there are parsing threads, and no result is handed out before the held files' own.
// Reading threads from the start, or once the first reads were slow (any read takes a
// nanosecond).
TEST(ReadInOrder, ReadsGoOnPastHeldReadsAndResultsKeepTheirOrder) {
    TempDir dir;
    const std::vector<std::string> paths = MakeFiles(dir, 200);
    constexpr int kHeld = 8;
    constexpr int kReadPast = 32;
    std::map<std::string, int> positions;
    for (std::size_t i = 0; i < paths.size(); ++i)
        positions[paths[i]] = static_cast<int>(i);
    struct Case {
        int jobs;
        std::chrono::nanoseconds slowRead;
        int firstHeld;
    };
    for (const Case& c : {Case{1, {}, 0}, Case{2, {}, 0}, Case{1, std::chrono::nanoseconds(1), 8},
                          Case{2, std::chrono::nanoseconds(1), 8}}) {
        SCOPED_TRACE("-j " + std::to_string(c.jobs) + ", held from " + std::to_string(c.firstHeld));
        fennaway::testing::Gate gate(std::chrono::seconds(20));
        const std::set<std::string> held(paths.begin() + c.firstHeld,
                                         paths.begin() + c.firstHeld + kHeld);
        for (const std::string& path : held)
            gate.Hold(path);
        std::mutex mutex;
        std::condition_variable counted;
        int waiting = 0;  // held reads under way
        int readPast = 0; // reads of the files after them done
        FileStartReads reads;
        reads.slowRead = c.slowRead;
        reads.read = [&](const std::string& path, fennaway::exif::FileWindow& window) {
            const int position = positions.at(path);
            const bool isHeld = held.count(path) != 0;
            if (isHeld) {
                std::lock_guard lock(mutex);
                ++waiting;
                counted.notify_all();
            }
            gate.Pass(path);
            fennaway::exif::ReadFileWindow(path, window);
            if (position >= c.firstHeld + kHeld) {
                std::lock_guard lock(mutex);
                ++readPast;
                counted.notify_all();
            }
        };
        std::atomic<std::size_t> handed = 0;
        bool allUnderWay = false;
        std::size_t handedWhileHeld = 0;
        std::thread releaser([&] {
            std::unique_lock lock(mutex);
            allUnderWay = counted.wait_for(lock, std::chrono::seconds(20), [&] {
                return waiting == kHeld && readPast >= kReadPast;
            });
            handedWhileHeld = handed;
            lock.unlock();
            gate.ReleaseAll();
        });
        std::vector<std::string> got;
        ReadInOrder(
            paths, c.jobs, MakeReader,
            [&](FileResult& r) {
                got.push_back(r.path);
                ++handed;
            },
            reads);
        releaser.join();
        EXPECT_TRUE(allUnderWay);
        EXPECT_LE(handedWhileHeld, static_cast<std::size_t>(c.firstHeld));
        EXPECT_EQ(got, paths);
    }
}

} // namespace
