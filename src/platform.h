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

// Appends the bytes of the file to out. False when the path names no
// readable regular file; a read error keeps what was read so far.
bool ReadFileUtf8(const std::string& path, std::string& out);

// Prepares the socket layer once per process; false when it cannot start.
// A peer that has gone away never ends the process.
bool NetStartup();

// An IPv4 stream socket for listening, set so that no other socket can bind
// the same address and port; kInvalidSocket on failure.
NetSocket NetOpenListener();

// Binds to 127.0.0.1, or to every IPv4 interface, at the port's low 16 bits.
bool NetBind(NetSocket listener, bool allInterfaces, int port);

// The port the socket is bound to; false when it cannot be asked.
bool NetBoundPort(NetSocket listener, int& port);

void NetListen(NetSocket listener, int backlog);

// kInvalidSocket when the accept fails.
NetSocket NetAccept(NetSocket listener);

// Waits at most timeoutMs for data, then receives up to len bytes. Returns the
// count received, 0 when the peer has closed, below 0 on error or time-out.
int NetRecv(NetSocket s, char* buffer, int len, int timeoutMs);

// Waits at most timeoutMs until the socket takes data, then sends what it
// takes of len bytes. Returns the count sent, below 0 on error or time-out.
int NetSend(NetSocket s, const char* data, int len, int timeoutMs);

void NetClose(NetSocket s);

// Opens the default browser at the address; does nothing when none can be
// opened.
void OpenBrowser(const std::string& url);
