// Reads the first 4096 bytes of every file named on the command line, as the reader must,
// and does nothing else: the floor that fennaway-extract is measured against.
//   bench_bare_read [--safe] FILE...
// --safe adds the type check the reader makes (a device or FIFO is never opened): stat
// before open, fstat on the descriptor after, with the reader's open flags.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    char buffer[4096];
    long total = 0;
    int first = 1;
    const bool safe = argc > 1 && std::strcmp(argv[1], "--safe") == 0;
    if (safe)
        ++first;
    for (int i = first; i < argc; ++i) {
        struct stat st;
        if (safe && (::stat(argv[i], &st) != 0 || !S_ISREG(st.st_mode)))
            continue;
        const int fd = safe ? ::open(argv[i], O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)
                            : ::open(argv[i], O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (safe && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd);
            continue;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        total += n > 0 ? n : 0;
        ::close(fd);
    }
    std::printf("%ld\n", total);
    return 0;
}
