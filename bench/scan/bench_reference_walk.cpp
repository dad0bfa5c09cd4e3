// The least a scan for one extension must ask of a file system, as a yardstick for the scan
// on a slow share: every folder listed once, one attribute check per name that matches
// *.EXT (letter case ignored), with THREADS threads taking listings and checks as they come.
// Prints the number of matching names that are not folders.
//
//   bench_reference_walk TREE EXT THREADS

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fixed set of threads serving one first-in, first-out queue; unfinished_ counts posted work
// that has not yet returned, so work that posts more work keeps the pool busy until the whole tree
// is done.
class Pool {
public:
    explicit Pool(int threads) {
        for (int i = 0; i < threads; ++i)
            threads_.emplace_back([this] { Serve(); });
    }
    // Serve returns only once ending_ is set and the queue is empty, so work still queued is run
    // before the threads are joined.
    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        queued_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }
    void Post(std::function<void()> work) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(work));
            ++unfinished_;
        }
        queued_.notify_one();
    }
    void WaitUntilIdle() {
        std::unique_lock lock(mutex_);
        // A task posts its children before it returns, and unfinished_ drops only after it
        // returns, so zero means no more work can arrive.
        idle_.wait(lock, [&] { return unfinished_ == 0; });
    }

private:
    void Serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            queued_.wait(lock, [&] { return ending_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            std::function<void()> work = std::move(queue_.front());
            queue_.pop_front();
            // The lock is released while work runs, so other threads can take work and the work
            // itself can call Post.
            lock.unlock();
            work();
            lock.lock();
            if (--unfinished_ == 0)
                idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable queued_, idle_;
    std::deque<std::function<void()>> queue_;
    long unfinished_ = 0;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

// Owns one descriptor, shared by the attribute checks of one folder and closed when the last of
// them lets go.
struct Folder {
    explicit Folder(int descriptor) : fd(descriptor) {}
    ~Folder() { ::close(fd); }
    int fd;
};

// Compares the end of name with suffix, letter case ignored: "a.JPG" matches ".jpg"; a name
// shorter than the suffix never matches.
bool Matches(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size())
        return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(name[name.size() - suffix.size() + i])) !=
            std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    }
    return true;
}

void List(Pool& pool, const std::string& path, const std::string& suffix,
          std::atomic<long>& count) {
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr)
        return;
    // closedir closes the listing's own descriptor, so the checks get a duplicate that outlives
    // it.
    auto folder = std::make_shared<Folder>(::dup(::dirfd(dir)));
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (entry->d_type == DT_DIR) {
            // pool, suffix and count are taken by reference; they live in main until WaitUntilIdle
            // returns.
            pool.Post([&pool, child = path + "/" + std::string(name), &suffix, &count] {
                List(pool, child, suffix, count);
            });
        } else if (Matches(name, suffix)) {
            pool.Post([folder, file = std::string(name), &count] {
                struct stat info {};
                // Flag 0 follows links, so a matching name that leads to a folder is not counted.
                if (::fstatat(folder->fd, file.c_str(), &info, 0) == 0 && !S_ISDIR(info.st_mode))
                    ++count;
            });
        }
    }
    ::closedir(dir);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_reference_walk TREE EXT THREADS\n");
        return 2;
    }
    const std::string tree = argv[1], suffix = std::string(".") + argv[2];
    // A count below 1, or text atoi reads as 0, becomes one thread.
    const int threads = std::max(1, std::atoi(argv[3]));
    std::atomic<long> count{0};
    {
        Pool pool(threads);
        pool.Post([&] { List(pool, tree, suffix, count); });
        pool.WaitUntilIdle();
    }
    // The pool's block has ended and its threads are joined, so every check has added to count.
    std::printf("%ld\n", count.load());
    return 0;
}
