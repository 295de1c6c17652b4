// The platform layer on Linux and other POSIX systems.
#include "platform.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

extern char** environ;

namespace {

int Fd(NetSocket s) { return static_cast<int>(s); }

// The system takes NUL-terminated paths: a path holding a NUL byte would
// name some other entry, so it names none.
bool UsablePath(const std::string& path) {
    return !path.empty() && path.find('\0') == std::string::npos;
}

bool WaitFor(NetSocket s, short events, int timeoutMs) {
    if (timeoutMs < 0) timeoutMs = 0;
    pollfd p{Fd(s), events, 0};
    return poll(&p, 1, timeoutMs) == 1;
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

bool ReadFileUtf8(const std::string& path, std::string& out) {
    // Only regular files: a pipe or a device under the web root would block
    // or never end.
    struct stat st;
    if (!UsablePath(path) || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<char> chunk(65536);
    std::size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), f)) > 0) out.append(chunk.data(), n);
    std::fclose(f);
    return true;
}

bool NetStartup() {
    // Writing to a connection or a console pipe whose reader has gone must
    // fail the write, not end the program.
    signal(SIGPIPE, SIG_IGN);
    return true;
}

NetSocket NetOpenListener() {
    // SO_REUSEADDR lets a restarted program bind its port at once, although
    // the connections its last run closed still wait out TIME-WAIT there. On
    // Linux it still refuses a second listener on an address and port in use
    // (only SO_REUSEPORT would share them), so the port stays ours alone.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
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

void NetListen(NetSocket listener, int backlog) { listen(Fd(listener), backlog); }

NetSocket NetAccept(NetSocket listener) {
    int fd = accept4(Fd(listener), nullptr, nullptr, SOCK_CLOEXEC);
    return fd < 0 ? kInvalidSocket : static_cast<NetSocket>(fd);
}

// Tries the call at once, and waits for the socket only when it would block:
// a request has mostly arrived by the time it is accepted, and a reply fits
// the send buffer, so the wait usually costs nothing.
template <typename Call>
int WithoutBlocking(NetSocket s, short events, int timeoutMs, Call call) {
    ssize_t n = call(MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!WaitFor(s, events, timeoutMs)) return -1;
        n = call(MSG_DONTWAIT);
    }
    return static_cast<int>(n);
}

int NetRecv(NetSocket s, char* buffer, int len, int timeoutMs) {
    return WithoutBlocking(s, POLLIN, timeoutMs, [&](int flags) { return recv(Fd(s), buffer, len, flags); });
}

int NetSend(NetSocket s, const char* data, int len, int timeoutMs) {
    return WithoutBlocking(s, POLLOUT, timeoutMs,
                           [&](int flags) { return send(Fd(s), data, len, flags | MSG_NOSIGNAL); });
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
