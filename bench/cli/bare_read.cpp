// Reads the first 4096 bytes of every file named on the command line, as the reader must,
// and does nothing else: the floor that fennaway-extract is measured against.
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    char buffer[4096];
    long total = 0;
    for (int i = 1; i < argc; ++i) {
        const int fd = ::open(argv[i], O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        total += n > 0 ? n : 0;
        ::close(fd);
    }
    std::printf("%ld\n", total);
    return 0;
}
