// The operating-system services the program uses: its own path, files by
// UTF-8 path, TCP sockets and the default browser. One implementation file
// per platform supplies them; paths are UTF-8 everywhere above this layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A socket handle wide enough for every platform's kind of handle.
using NetSocket = std::uintptr_t;
constexpr NetSocket kInvalidSocket = ~NetSocket(0);

// The program's arguments as UTF-8, the program's name first.
std::vector<std::string> CommandLineUtf8(int argc, char** argv);

// The full path of the running program, UTF-8; empty when it cannot be had.
std::string ProgramPathUtf8();

// True when the path names an existing entry that is not a folder.
bool FileExistsUtf8(const std::string& path);

// How a read of a whole file ended.
enum class FileRead { ok, unreadable, tooLarge };

// Appends the bytes of the file to out when it holds at most maxBytes.
// unreadable when the path names no readable regular file; tooLarge when the
// file is found larger, before or while it is read, and out is left as it
// was. A read error keeps what was read so far.
FileRead ReadFileUtf8(const std::string& path, std::string& out, std::uint64_t maxBytes);

// Appends the bytes of the file at path to out when what was opened is a
// file on disk lying inside folder, every link of both followed. The test is
// made on the file already opened, by the final path the system gives for it,
// so a link swapped in after a name was checked cannot lead outside. False
// otherwise.
bool ReadFileWithinUtf8(const std::string& path, const std::string& folder, std::string& out);

// Whether the final path lies in (or is) the final folder path, by whole
// segments; separators are '/' or '\'.
inline bool PathWithin(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.compare(0, folder.size(), folder) != 0) return false;
    const auto separator = [](char c) { return c == '/' || c == '\\'; };
    return separator(folder.back()) || path.size() == folder.size() || separator(path[folder.size()]);
}

// Prepares the socket layer once per process and lets the process hold as
// many connections as the system allows; false when it cannot start. A peer
// that has gone away never ends the process.
bool NetStartup();

// An IPv4 stream socket for listening, set so that no other socket can bind
// the same address and port, and so that an accept never waits;
// kInvalidSocket on failure.
NetSocket NetOpenListener();

// Binds to 127.0.0.1, or to every IPv4 interface, at the port's low 16 bits.
bool NetBind(NetSocket listener, bool allInterfaces, int port);

// The port the socket is bound to; false when it cannot be asked.
bool NetBoundPort(NetSocket listener, int& port);

// Starts listening with the longest queue of connections not yet accepted
// that the system allows: browsers open connections ahead of need and may
// leave them idle.
void NetListen(NetSocket listener);

// A waiting connection, set so that its receives and sends never wait;
// kInvalidSocket when none is waiting or the accept fails.
NetSocket NetAccept(NetSocket listener);

// What NetRecv and NetSend return when the socket has nothing for them now.
constexpr int kNetWouldBlock = -2;

// Receives up to len bytes of what has arrived: the count, 0 when the peer
// has closed, kNetWouldBlock when nothing has arrived, -1 on error.
int NetRecv(NetSocket s, char* buffer, int len);

// Sends what the socket takes now of len bytes: the count, kNetWouldBlock
// when it takes nothing now, -1 on error.
int NetSend(NetSocket s, const char* data, int len);

// The local IPv4 address (dotted) and port that a connection arrived at;
// false when they cannot be had.
bool NetLocalAddress(NetSocket s, std::string& host, int& port);

void NetClose(NetSocket s);

// One socket watched by NetPoll: for reading or for writing.
struct NetWatch {
    NetSocket socket = kInvalidSocket;
    bool forWrite = false;
    bool ready = false;  // set by NetPoll: the awaited call, or the error, is there
};

// Waits at most timeoutMs until one of the sockets is ready and marks every
// ready one.
void NetPoll(std::vector<NetWatch>& watches, int timeoutMs);

// Hands text to standard output without ever waiting for it. False when the
// console cannot take it now (a terminal stopped by its user, a pipe nobody
// reads); nothing of the text is written then.
bool ConsoleTryWrite(const std::string& text);

// Writes on what an earlier ConsoleTryWrite took, without waiting; true when
// the console keeps up, so that new lines can go to it (on POSIX: all of it
// has been written; on Windows: the output is a file on disk, or the writer
// thread's queue has room).
bool ConsoleDrain();

// Gives memory that the program has freed back to the system.
void ReleaseFreedMemory();

// Opens the default browser at the address; does nothing when none can be
// opened.
void OpenBrowser(const std::string& url);
