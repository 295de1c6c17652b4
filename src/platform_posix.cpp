// The platform layer on Linux and other POSIX systems.
#include "platform.h"
#include "platform_read.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace {

int Fd(NetSocket s) { return static_cast<int>(s); }

// The system takes NUL-terminated paths: a path holding a NUL byte would
// name some other entry, so it names none.
bool UsablePath(const std::string& path) {
    return !path.empty() && path.find('\0') == std::string::npos;
}

int NetResult(ssize_t n) {
    if (n >= 0) return static_cast<int>(n);
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? kNetWouldBlock : -1;
}

// The part of a console line that a stopped terminal took only in part.
std::string g_consoleRest;

// Writes what it can of g_consoleRest without waiting. Standard output may
// be shared with the shell, so it is set not to block only for the write.
void WriteConsoleRest() {
    if (g_consoleRest.empty()) return;
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags < 0) {
        g_consoleRest.clear();  // no console at all
        return;
    }
    fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
    while (!g_consoleRest.empty()) {
        ssize_t n = write(STDOUT_FILENO, g_consoleRest.data(), g_consoleRest.size());
        if (n > 0) {
            g_consoleRest.erase(0, static_cast<std::size_t>(n));
        } else {
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) break;
            g_consoleRest.clear();  // the console is gone: nothing will ever be shown
        }
    }
    fcntl(STDOUT_FILENO, F_SETFL, flags);
}

// The path with every link followed; empty when it names nothing.
std::string RealPath(const std::string& path) {
    if (!UsablePath(path)) return std::string();
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return std::string();
    std::string out = resolved;
    std::free(resolved);
    return out;
}

// The final path of an open file, as the system keeps it for the
// descriptor; empty when it cannot be had.
std::string OpenedPath(int fd) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t n = readlink(link.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return std::string();
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

}  // namespace

std::vector<std::string> CommandLineUtf8(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

std::string ProgramPathUtf8() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n <= 0) return std::string();
        if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

bool FileExistsUtf8(const std::string& path) {
    struct stat st;
    return UsablePath(path) && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

FileRead ReadFileUtf8(const std::string& path, std::string& out, std::uint64_t maxBytes) {
    // Only regular files: a pipe or a device under the web root would block
    // or never end.
    struct stat st;
    if (!UsablePath(path) || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FileRead::unreadable;
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return FileRead::tooLarge;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return FileRead::unreadable;
    const FileRead read = AppendUpTo(f, out, maxBytes, static_cast<std::uint64_t>(st.st_size));
    std::fclose(f);
    return read;
}

bool ReadFileWithinUtf8(const std::string& path, const std::string& folder, std::string& out) {
    const std::string finalFolder = RealPath(folder);
    if (finalFolder.empty() || !UsablePath(path)) return false;
    // Not waiting to open: a pipe under the web root would wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    const bool readable = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && PathWithin(OpenedPath(fd), finalFolder);
    if (readable) {
        out.reserve(out.size() + static_cast<std::size_t>(st.st_size));
        std::vector<char> chunk(65536);
        ssize_t n;
        while ((n = read(fd, chunk.data(), chunk.size())) > 0) out.append(chunk.data(), static_cast<std::size_t>(n));
    }
    close(fd);
    return readable;
}

bool NetStartup() {
    // Writing to a connection or a console pipe whose reader has gone must
    // fail the write, not end the program.
    signal(SIGPIPE, SIG_IGN);
    // Every open connection takes a descriptor; the usual soft limit (1024)
    // is far below what the system allows.
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    return true;
}

NetSocket NetOpenListener() {
    // SO_REUSEADDR lets a restarted program bind its port at once, although
    // the connections its last run closed still wait out TIME-WAIT there. On
    // Linux it still refuses a second listener on an address and port in use
    // (only SO_REUSEPORT would share them), so the port stays ours alone.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return kInvalidSocket;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    return static_cast<NetSocket>(fd);
}

bool NetBind(NetSocket listener, bool allInterfaces, int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = allInterfaces ? htonl(INADDR_ANY) : inet_addr("127.0.0.1");
    return bind(Fd(listener), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

bool NetBoundPort(NetSocket listener, int& port) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (getsockname(Fd(listener), reinterpret_cast<sockaddr*>(&addr), &len) != 0) return false;
    port = ntohs(addr.sin_port);
    return true;
}

// Linux cuts a longer queue to its own limit (net.core.somaxconn).
void NetListen(NetSocket listener) { listen(Fd(listener), INT_MAX); }

NetSocket NetAccept(NetSocket listener) {
    int fd = accept4(Fd(listener), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return kInvalidSocket;
    // A reply goes out whole at once: its last part is not held back until
    // the first is acknowledged.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return static_cast<NetSocket>(fd);
}

int NetRecv(NetSocket s, char* buffer, int len) { return NetResult(recv(Fd(s), buffer, len, 0)); }

int NetSend(NetSocket s, const char* data, int len) {
    return NetResult(send(Fd(s), data, len, MSG_NOSIGNAL));
}

bool NetLocalAddress(NetSocket s, std::string& host, int& port) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (getsockname(Fd(s), reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.sin_family != AF_INET) return false;
    char text[INET_ADDRSTRLEN];
    if (!inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text)) return false;
    host = text;
    port = ntohs(addr.sin_port);
    return true;
}

void NetClose(NetSocket s) {
    // Closing with unread bytes queued makes the system reset the connection,
    // which can destroy the reply still on its way; read off what has
    // arrived (bounded) after saying we are done.
    shutdown(Fd(s), SHUT_WR);
    char sink[8192];
    for (int i = 0; i < 8 && recv(Fd(s), sink, sizeof sink, MSG_DONTWAIT) > 0; ++i) {
    }
    close(Fd(s));
}

void NetPoll(std::vector<NetWatch>& watches, int timeoutMs) {
    std::vector<pollfd> fds;
    fds.reserve(watches.size());
    for (const NetWatch& w : watches) fds.push_back({Fd(w.socket), static_cast<short>(w.forWrite ? POLLOUT : POLLIN), 0});
    if (poll(fds.data(), fds.size(), timeoutMs < 0 ? 0 : timeoutMs) <= 0) return;
    for (std::size_t i = 0; i < watches.size(); ++i) watches[i].ready = fds[i].revents != 0;
}

bool ConsoleTryWrite(const std::string& text) {
    WriteConsoleRest();
    if (!g_consoleRest.empty()) return false;
    g_consoleRest = text;
    WriteConsoleRest();
    if (g_consoleRest.size() < text.size()) return true;
    g_consoleRest.clear();  // nothing taken: the line is not written at all
    return text.empty();
}

bool ConsoleDrain() {
    WriteConsoleRest();
    return g_consoleRest.empty();
}

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
    // glibc keeps freed memory of the main heap for reuse; large requests
    // would otherwise leave the program holding its peak for good.
    malloc_trim(0);
#endif
}

void OpenBrowser(const std::string& url) {
    // No shell: the address goes to xdg-open as one argument. Its children are
    // never waited for, so let the system reap them; the child itself starts
    // with the default signal handling.
    signal(SIGCHLD, SIG_IGN);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGCHLD);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

    std::string program = "xdg-open";
    std::vector<char*> argv{&program[0], const_cast<char*>(url.c_str()), nullptr};
    pid_t pid;
    posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
}
