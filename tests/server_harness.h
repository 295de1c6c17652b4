// Running the real program from a test: start it, read its console, talk raw
// HTTP to it over loopback.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace harness {

using Clock = std::chrono::steady_clock;

inline int MsSince(Clock::time_point start) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Starts binary with args in folder cwd (when not empty), its standard output
// going to outFd: through a pipe, or into the file outputFile (when not
// empty), which outFd reads from its start.
inline pid_t Spawn(const std::string& binary, const std::vector<std::string>& args, const std::string& cwd,
                   int& outFd, const std::string& outputFile = "") {
    int fds[2];
    if (outputFile.empty()) {
        if (pipe(fds) != 0) throw std::runtime_error("pipe");
    } else {
        fds[1] = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        fds[0] = open(outputFile.c_str(), O_RDONLY);
        if (fds[0] < 0 || fds[1] < 0) throw std::runtime_error("open " + outputFile);
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    outFd = fds[0];
    return pid;
}

// Appends what fd delivers within timeoutMs (or until it ends); false at its end.
inline bool ReadFor(int fd, std::string& out, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) != 1) return true;
    char buffer[65536];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    out.append(buffer, n);
    return true;
}

// A new empty folder under /tmp, named after what it holds; the caller
// removes it.
inline std::string NewTempFolder(const std::string& what) {
    std::string pattern = "/tmp/qorv-" + what + "-XXXXXX";
    if (!mkdtemp(&pattern[0])) throw std::runtime_error("mkdtemp");
    return pattern;
}

struct Finished {
    int exitCode = -1;
    std::string output;
};

// Runs a program that is expected to end by itself within limitMs.
inline Finished RunToEnd(const std::string& binary, const std::vector<std::string>& args, int limitMs = 10000) {
    int fd;
    pid_t pid = Spawn(binary, args, "", fd);
    Finished f;
    Clock::time_point start = Clock::now();
    while (MsSince(start) < limitMs && ReadFor(fd, f.output, 100)) {
    }
    close(fd);
    if (MsSince(start) >= limitMs) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    f.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return f;
}

// The program serving on loopback for the life of the object, once it has
// told its address within startMs; its console goes through a pipe, or into
// outputFile when one is named.
class Server {
public:
    Server(const std::string& binary, const std::vector<std::string>& args, const std::string& cwd = "",
           int startMs = 10000, const std::string& outputFile = "")
        : followsFile_(!outputFile.empty()) {
        pid_ = Spawn(binary, args, cwd, fd_, outputFile);
        WaitForOutput("[ok] 关闭本窗口即退出程序\n", startMs);
        const std::string mark = "[ok] 服务已启动：http://127.0.0.1:";
        std::size_t at = output_.find(mark);
        if (at == std::string::npos) throw std::runtime_error("no start line in: " + output_);
        port_ = std::stoi(output_.substr(at + mark.size()));
    }
    ~Server() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        close(fd_);
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    int port() const { return port_; }
    pid_t pid() const { return pid_; }

    // The console so far, after waiting up to timeoutMs for text to appear.
    const std::string& WaitForOutput(const std::string& text, int timeoutMs = 2000) {
        return ReadWhile([&] { return output_.find(text) == std::string::npos; }, timeoutMs);
    }

    // The console so far with what else it prints within timeoutMs.
    const std::string& OutputWithin(int timeoutMs) {
        return ReadWhile([] { return true; }, timeoutMs);
    }

    // True when the process is still running.
    bool Alive() const { return waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    template <typename Condition>
    const std::string& ReadWhile(Condition more, int timeoutMs) {
        Clock::time_point start = Clock::now();
        while (more() && MsSince(start) < timeoutMs && ReadMore()) {
        }
        return output_;
    }

    // Appends what the program prints within about 50 ms; false once its
    // console has ended. The end of a file it writes is only where it has
    // got to while it runs: the file is read again after a pause.
    bool ReadMore() {
        if (!followsFile_) return ReadFor(fd_, output_, 50);
        const bool running = Alive();  // asked first: what it wrote before it ended is read
        if (ReadFor(fd_, output_, 0)) return true;
        if (!running) return false;
        usleep(50000);
        return true;
    }

    bool followsFile_ = false;
    pid_t pid_ = -1;
    int fd_ = -1;
    int port_ = 0;
    std::string output_;
};

inline int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        throw std::runtime_error("connect");
    }
    return fd;
}

inline void SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;  // the server may close early; what it answers is what is checked
        sent += static_cast<std::size_t>(n);
    }
}

// Everything the server sends until it closes the connection.
inline std::string ReadToEnd(int fd, int timeoutMs = 10000) {
    std::string reply;
    Clock::time_point start = Clock::now();
    while (MsSince(start) < timeoutMs && ReadFor(fd, reply, 100)) {
    }
    return reply;
}

// One request on one connection; the raw reply.
inline std::string Exchange(int port, const std::string& request) {
    int fd = Connect(port);
    SendAll(fd, request);
    std::string reply = ReadToEnd(fd);
    close(fd);
    return reply;
}

inline std::string Get(int port, const std::string& target) {
    return Exchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

inline std::string Post(int port, const std::string& target, const std::string& body) {
    return Exchange(port, "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
                              "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

// The whole reply the program sends for a status, content type and body.
inline std::string Reply(const std::string& status, const std::string& type, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n" + body;
}

inline std::string JsonReply(const std::string& body) {
    return Reply("200 OK", "application/json; charset=utf-8", body);
}

// The body of a raw reply.
inline std::string BodyOf(const std::string& reply) {
    std::size_t at = reply.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : reply.substr(at + 4);
}

}  // namespace harness
