// Per-file cost of a read (ExifReader::Read) and walking its rows over the corpus (warm cache),
// against a bare open + 4096-byte read + close of the same files, against the same read
// behind the reader's type checks (stat before open, fstat after), and against Exiv2 printing
// every Exif tag. All run interleaved in the same process; the medians of the rounds are
// compared.  bench_reader [FOLDER [ROUNDS [--reader-only]]]
#include "exif/ExifReader.h"
#include "platform/posix/IniWatch.h"
#include "rows/ResultRows.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef FENNAWAY_HAVE_EXIV2
std::size_t Exiv2PrintAll(const std::string& path);
#endif

namespace {

using Clock = std::chrono::steady_clock;

std::size_t BareRead(const std::string& path) {
    char buf[4096];
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    return n > 0 ? static_cast<std::size_t>(n) + static_cast<unsigned char>(buf[0]) : 0;
}

// The floor the reader's type check sets: a device or FIFO is never opened, so the type is
// looked at before open and confirmed on the descriptor. Same flags as the reader.
std::size_t SafeBareRead(const std::string& path) {
    char buf[4096];
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return 0;
    }
    const ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    return n > 0 ? static_cast<std::size_t>(n) + static_cast<unsigned char>(buf[0]) : 0;
}

// Walks the rows of the last read as the window adds them, straight from the reader.
std::size_t RowBytes(const fennaway::exif::ExifReader& reader) {
    std::size_t bytes = 0;
    fennaway::ForEachOutcomeRow(reader, [&](std::string_view tag, std::string_view value) {
        bytes += tag.size() + value.size();
    });
    return bytes;
}

// The parse and rows of one file's first bytes held in memory. A function of its own so
// that callgrind can count it alone (--toggle-collect=*ParseAndList*).
[[gnu::noinline]] std::size_t ParseAndList(fennaway::exif::ExifReader& reader,
                                           const std::vector<std::uint8_t>& bytes) {
    const auto error = reader.ReadBytes(bytes);
    return RowBytes(reader) + (error ? 1 : 0);
}

// Median per-file time in nanoseconds of `rounds` passes over all files.
struct Series {
    const char* name;
    std::function<std::size_t(const std::string&)> perFile;
    std::vector<double> samples;
    double Median() {
        std::sort(samples.begin(), samples.end());
        return samples[samples.size() / 2];
    }
};

} // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : FENNAWAY_CORPUS_DIR;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 31;
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() != ".md")
            files.push_back(e.path().string());
    if (files.empty()) {
        std::fprintf(stderr, "bench_reader: no files in %s\n", dir.c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());

    fennaway::exif::ExifReader reader(std::filesystem::current_path().string());
    // As both programs do: exif.ini is watched, not looked at for every file.
    fennaway::IniWatch iniWatch(reader.IniPath(), fennaway::IniWatch::Drain::OnClock);
    reader.SetIniChanges(&iniWatch);
    std::vector<Series> series;
    series.push_back({"bare read (open, read 4096, close)", BareRead, {}});
    series.push_back({"safe bare read (stat, open, fstat, read)", SafeBareRead, {}});
    series.push_back({"ExifReader Read + rows",
                      [&](const std::string& path) {
                          const auto error = reader.Read(path);
                          return RowBytes(reader) + (error ? 1 : 0);
                      },
                      {}});
    // The parse and rows alone, from the first 4096 bytes held in memory.
    std::map<std::string, std::vector<std::uint8_t>> windows;
    for (const auto& f : files) {
        std::vector<std::uint8_t> bytes(4096);
        std::FILE* in = std::fopen(f.c_str(), "rb");
        bytes.resize(in ? std::fread(bytes.data(), 1, bytes.size(), in) : 0);
        if (in)
            std::fclose(in);
        windows.emplace(f, std::move(bytes));
    }
    series.push_back(
        {"parse + rows from memory (ReadBytes)",
         [&](const std::string& path) { return ParseAndList(reader, windows.at(path)); },
         {}});
#ifdef FENNAWAY_HAVE_EXIV2
    series.push_back({"Exiv2 read + print every Exif tag", Exiv2PrintAll, {}});
#endif

    if (argc > 3 && std::string(argv[3]) == "--reader-only") // for profiling the reader
        series.erase(series.begin() + 4, series.end());

    std::size_t sink = 0;
    for (auto& s : series) // warm the page cache and the allocators
        for (const auto& f : files)
            sink += s.perFile(f);
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t k = 0; k < series.size(); ++k) {
            Series& s = series[(k + static_cast<std::size_t>(r)) % series.size()];
            const auto t0 = Clock::now();
            for (const auto& f : files)
                sink += s.perFile(f);
            const std::chrono::duration<double, std::nano> dt = Clock::now() - t0;
            s.samples.push_back(dt.count() / static_cast<double>(files.size()));
        }
    }

    std::printf("%zu files, %d rounds, median per-file time\n", files.size(), rounds);
    for (auto& s : series)
        std::printf("  %-42s %10.0f ns\n", s.name, s.Median());
    const double bare = series[0].Median(), safe = series[1].Median(), ours = series[2].Median();
    std::printf("reader / safe bare read: %.2f  (goal <= 1.25)\n", ours / safe);
    std::printf("safe bare / bare read:   %.2f\n", safe / bare);
    std::printf("reader / bare read:      %.2f\n", ours / bare);
    std::printf("parse + rows:            %.0f ns a file (goal <= 2000)\n", series[3].Median());
    // For the instruction count per photo: callgrind's total with --toggle-collect on
    // ParseAndList, divided by this.
    std::printf("ParseAndList calls:      %zu\n",
                files.size() * static_cast<std::size_t>(rounds + 1));
#ifdef FENNAWAY_HAVE_EXIV2
    if (series.size() > 4)
        std::printf("Exiv2 / reader:          %.2f  (goal >= 20)\n", series[4].Median() / ours);
#endif
    return sink == 42 ? 3 : 0;
}
