#include "platform/ClipboardKeeper.h"

#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/pidfd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fennaway {
namespace {

// The text in a file of memory: the keeper reads it at its own pace, and we never block on
// a pipe that it does not read.
int TextFile(const QByteArray& text) {
    const int fd = ::memfd_create("fennaway-clipboard", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    qsizetype written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.constData() + written,
                                  static_cast<std::size_t>(text.size() - written));
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        written += n;
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

} // namespace

bool StartClipboardKeeper(const QString& program, const QStringList& arguments,
                          const QByteArray& text, int timeoutMs) {
    const int input = TextFile(text);
    if (input < 0)
        return false;
    std::vector<std::string> args{program.toStdString()};
    for (const QString& argument : arguments)
        args.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (std::string& argument : args)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(input);
        return false;
    }
    if (pid == 0) {
        // Out of our session and process group: no terminal, no hang-up when it closes.
        ::setsid();
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(input, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::close_range(3, ~0U, 0);
        std::signal(SIGPIPE, SIG_DFL);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(input);
    const int waitable = ::pidfd_open(pid, 0);
    pollfd fd{waitable, POLLIN, 0};
    if (waitable < 0 || ::poll(&fd, 1, timeoutMs) != 1)
        ::kill(pid, SIGKILL);
    if (waitable >= 0)
        ::close(waitable);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace fennaway
