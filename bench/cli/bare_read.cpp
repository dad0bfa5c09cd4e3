// Reads the first 4096 bytes of every file named on the command line, as the reader must,
// and does nothing else: the floor that fennaway-extract is measured against.
//   bench_bare_read [--safe] [--threads N] FILE...
// --safe adds the type check the reader makes (a device or FIFO is never opened): stat
// before open, fstat on the descriptor after, with the reader's open flags.
// --threads N reads N files at once (default 1), the floor where each read is a round trip to
// a share that answers many at once.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

long ReadHead(const char* path, bool safe) {
    char buffer[4096];
    struct stat st;
    if (safe && (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)))
        return 0;
    const int fd = safe ? ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)
                        : ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    if (safe && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return 0;
    }
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return n > 0 ? n : 0;
}

} // namespace

int main(int argc, char** argv) {
    int first = 1;
    bool safe = false;
    int threads = 1;
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--safe") == 0)
            safe = true;
        else if (std::strcmp(argv[first], "--threads") == 0 && first + 1 < argc)
            threads = std::max(1, std::atoi(argv[++first]));
        else
            break;
    }
    std::atomic<int> next{first};
    std::atomic<long> total{0};
    const auto work = [&] {
        for (int i = next++; i < argc; i = next++)
            total += ReadHead(argv[i], safe);
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    for (std::thread& w : workers)
        w.join();
    std::printf("%ld\n", total.load());
    return 0;
}
