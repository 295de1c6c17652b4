// The platform layer on Windows: Win32, Windows Sockets 2 and the shell.
// Text is UTF-8 above this layer; it becomes UTF-16 only at the calls into
// the system.
#include "platform.h"
#include "platform_read.h"

#include <winsock2.h>
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>
#include <malloc.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

namespace {

// The console shows the program's UTF-8 text as Chinese, not as the bytes
// read in the console's own code page: UTF-8 output for the run, the old code
// page back at exit. Standard output passes the bytes unchanged ("\n" stays
// "\n"), so the log reads the same on every system. Set up before main runs,
// since even the version line is Chinese.
class Utf8Console {
public:
    Utf8Console() : previous_(GetConsoleOutputCP()) {
        SetConsoleOutputCP(CP_UTF8);
        _setmode(_fileno(stdout), _O_BINARY);
    }
    ~Utf8Console() {
        if (previous_ != 0) SetConsoleOutputCP(previous_);
    }
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    UINT previous_;
};

const Utf8Console g_console;

SOCKET Sock(NetSocket s) { return static_cast<SOCKET>(s); }

// UTF-8 to UTF-16 for a call into the system; empty when the text gives no
// UTF-16 unit.
std::wstring Wide(const std::string& utf8) {
    if (utf8.empty() || utf8.size() > static_cast<std::size_t>(INT_MAX)) return std::wstring();
    const int length = static_cast<int>(utf8.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (units <= 0) return std::wstring();
    std::wstring wide(units, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, &wide[0], units);
    return wide;
}

// The system takes NUL-terminated paths: a path holding a NUL would name some
// other entry, so it names none.
bool UsablePath(const std::wstring& path) { return !path.empty() && path.find(L'\0') == std::wstring::npos; }

// NUL-terminated UTF-16 to UTF-8; empty when nothing converts.
std::string Utf8(const wchar_t* wide) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return std::string();
    std::string utf8(bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, &utf8[0], bytes, nullptr, nullptr);
    utf8.resize(bytes - 1);
    return utf8;
}

int NetResult(int n) {
    if (n != SOCKET_ERROR) return n;
    return WSAGetLastError() == WSAEWOULDBLOCK ? kNetWouldBlock : -1;
}

void SetNonBlocking(SOCKET s) {
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
}

// Writes all of text to out, for as long as that takes; stops at an error.
void WriteAll(HANDLE out, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        DWORD n = 0;
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1 << 20));
        if (!WriteFile(out, text.data() + done, part, &n, nullptr) || n == 0) return;
        done += n;
    }
}

// A file on disk takes every write at once, so console lines go to it
// directly; only a console or a pipe can hold a write up.
bool OutputIsDiskFile() {
    static const bool disk = GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_DISK;
    return disk;
}

// Console lines wait here for a thread of their own that writes them: a
// write to the console blocks for as long as its user keeps text selected
// in it (or a pipe is not read), and that must hold up only this thread,
// never the loop. The queue is bounded; a line that does not fit is refused.
class ConsoleWriter {
public:
    ConsoleWriter() : wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) { InitializeCriticalSection(&lock_); }
    ConsoleWriter(const ConsoleWriter&) = delete;
    ConsoleWriter& operator=(const ConsoleWriter&) = delete;

    bool queue(const std::string& text) {
        EnterCriticalSection(&lock_);
        const bool fits = queued_.size() + text.size() <= kQueueBytes;
        if (fits) queued_ += text;
        LeaveCriticalSection(&lock_);
        if (!fits) return false;
        if (!thread_) thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
        SetEvent(wake_);
        return true;
    }

    // The writer thread keeps up while the queue stays under half full; above
    // that the console is held (text selected, a pipe not read).
    bool hasRoom() {
        EnterCriticalSection(&lock_);
        const bool room = queued_.size() < kQueueBytes / 2;
        LeaveCriticalSection(&lock_);
        return room;
    }

private:
    static constexpr std::size_t kQueueBytes = 64 * 1024;

    static DWORD WINAPI Run(void* self) {
        static_cast<ConsoleWriter*>(self)->writeForEver();
        return 0;
    }

    void writeForEver() {
        const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        for (;;) {
            WaitForSingleObject(wake_, INFINITE);
            for (;;) {
                std::string batch;
                EnterCriticalSection(&lock_);
                batch.swap(queued_);
                LeaveCriticalSection(&lock_);
                if (batch.empty()) break;
                WriteAll(out, batch);
            }
        }
    }

    CRITICAL_SECTION lock_;
    HANDLE wake_;
    HANDLE thread_ = nullptr;
    std::string queued_;
};

// Made once and never destroyed: its thread may be writing when the
// process ends.
ConsoleWriter& Console() {
    static ConsoleWriter* writer = new ConsoleWriter();
    return *writer;
}

// The final path of an open file or folder as the system keeps it for the
// handle, UTF-8; empty when it cannot be had.
std::string FinalPath(HANDLE h) {
    std::vector<wchar_t> buffer(32768, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size() - 1),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0 || n >= buffer.size()) return std::string();
    return Utf8(buffer.data());
}

// Opens an existing entry for reading, letting others read, write and delete
// it meanwhile; a folder opens only when asked for.
HANDLE OpenExisting(const std::wstring& path, bool folder) {
    return CreateFileW(path.c_str(), folder ? 0 : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, folder ? FILE_FLAG_BACKUP_SEMANTICS : FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string FinalFolderPath(const std::string& folder) {
    const std::wstring wide = Wide(folder);
    if (!UsablePath(wide)) return std::string();
    const HANDLE h = OpenExisting(wide, true);
    if (h == INVALID_HANDLE_VALUE) return std::string();
    const std::string path = FinalPath(h);
    CloseHandle(h);
    return path;
}

}  // namespace

std::vector<std::string> CommandLineUtf8(int argc, char** argv) {
    // The C runtime's argv is in the ANSI code page, which cannot hold every
    // path (Chinese folder names on a Western system, for one); the UTF-16
    // command line holds them all.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) args.push_back(Utf8(wide[i]));
    LocalFree(wide);
    return args;
}

std::string ProgramPathUtf8() {
    std::vector<wchar_t> buffer(4096, L'\0');
    if (GetModuleFileNameW(nullptr, buffer.data(), 4095) == 0) return std::string();
    return Utf8(buffer.data());
}

bool FileExistsUtf8(const std::string& path) {
    const std::wstring wide = Wide(path);
    if (!UsablePath(wide)) return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

FileRead ReadFileUtf8(const std::string& path, std::string& out, std::uint64_t maxBytes) {
    const std::wstring wide = Wide(path);
    if (!UsablePath(wide)) return FileRead::unreadable;
    std::FILE* f = _wfopen(wide.c_str(), L"rb");
    if (!f) return FileRead::unreadable;
    // Only files on disk: a name such as CON or COM1 opens a device in any
    // folder, and reading the console would stop the program for good.
    const bool onDisk = GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)))) == FILE_TYPE_DISK;
    const long long size = onDisk ? _filelengthi64(_fileno(f)) : -1;
    FileRead read = FileRead::unreadable;
    if (size >= 0) {
        read = static_cast<std::uint64_t>(size) > maxBytes
                   ? FileRead::tooLarge
                   : AppendUpTo(f, out, maxBytes, static_cast<std::uint64_t>(size));
    }
    std::fclose(f);
    return read;
}

bool ReadFileWithinUtf8(const std::string& path, const std::string& folder, std::string& out) {
    const std::string finalFolder = FinalFolderPath(folder);
    const std::wstring wide = Wide(path);
    if (finalFolder.empty() || !UsablePath(wide)) return false;
    const HANDLE h = OpenExisting(wide, false);
    if (h == INVALID_HANDLE_VALUE) return false;
    // Only files on disk: a name such as CON or COM1 opens a device in any
    // folder.
    const bool readable = GetFileType(h) == FILE_TYPE_DISK && PathWithin(FinalPath(h), finalFolder);
    if (readable) {
        std::vector<char> chunk(65536);
        DWORD n = 0;
        while (ReadFile(h, chunk.data(), static_cast<DWORD>(chunk.size()), &n, nullptr) && n > 0) out.append(chunk.data(), n);
    }
    CloseHandle(h);
    return readable;
}

bool NetStartup() {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

NetSocket NetOpenListener() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) return kInvalidSocket;
    BOOL exclusive = TRUE;
    setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
    SetNonBlocking(s);
    // A browser started from here must not inherit the listener and keep the
    // port taken after the program has ended.
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    return static_cast<NetSocket>(s);
}

bool NetBind(NetSocket listener, bool allInterfaces, int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<u_short>(port));
    addr.sin_addr.s_addr = allInterfaces ? htonl(INADDR_ANY) : inet_addr("127.0.0.1");
    return bind(Sock(listener), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

bool NetBoundPort(NetSocket listener, int& port) {
    sockaddr_in addr{};
    int len = sizeof addr;
    if (getsockname(Sock(listener), reinterpret_cast<sockaddr*>(&addr), &len) != 0) return false;
    port = ntohs(addr.sin_port);
    return true;
}

void NetListen(NetSocket listener) { listen(Sock(listener), SOMAXCONN); }

NetSocket NetAccept(NetSocket listener) {
    SOCKET s = accept(Sock(listener), nullptr, nullptr);
    if (s == INVALID_SOCKET) return kInvalidSocket;
    SetNonBlocking(s);
    // A reply goes out whole at once: its last part is not held back until
    // the first is acknowledged.
    const BOOL on = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    return static_cast<NetSocket>(s);
}

int NetRecv(NetSocket s, char* buffer, int len) { return NetResult(recv(Sock(s), buffer, len, 0)); }

int NetSend(NetSocket s, const char* data, int len) { return NetResult(send(Sock(s), data, len, 0)); }

bool NetLocalAddress(NetSocket s, std::string& host, int& port) {
    sockaddr_in addr{};
    int len = sizeof addr;
    if (getsockname(Sock(s), reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.sin_family != AF_INET) return false;
    const unsigned long a = ntohl(addr.sin_addr.s_addr);
    host = std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." + std::to_string((a >> 8) & 0xFF) +
           "." + std::to_string(a & 0xFF);
    port = ntohs(addr.sin_port);
    return true;
}

void NetClose(NetSocket s) {
    // Closing with unread bytes queued makes the system reset the connection,
    // which can destroy the reply still on its way; read off what has
    // arrived (bounded) after saying we are done.
    shutdown(Sock(s), SD_SEND);
    char sink[8192];
    for (int i = 0; i < 8 && recv(Sock(s), sink, sizeof sink, 0) > 0; ++i) {
    }
    closesocket(Sock(s));
}

void NetPoll(std::vector<NetWatch>& watches, int timeoutMs) {
    if (timeoutMs < 0) timeoutMs = 0;
    if (watches.empty()) {
        Sleep(static_cast<DWORD>(timeoutMs));  // WSAPoll fails at once on no sockets
        return;
    }
    std::vector<WSAPOLLFD> fds;
    fds.reserve(watches.size());
    for (const NetWatch& w : watches) fds.push_back({Sock(w.socket), static_cast<SHORT>(w.forWrite ? POLLWRNORM : POLLRDNORM), 0});
    if (WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), timeoutMs) <= 0) return;
    for (std::size_t i = 0; i < watches.size(); ++i) watches[i].ready = fds[i].revents != 0;
}

bool ConsoleTryWrite(const std::string& text) {
    // Lines printed before the loop went through the C runtime's buffer.
    std::fflush(stdout);
    if (!OutputIsDiskFile()) return Console().queue(text);
    WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), text);
    return true;
}

bool ConsoleDrain() { return OutputIsDiskFile() || Console().hasRoom(); }

void ReleaseFreedMemory() { _heapmin(); }

void OpenBrowser(const std::string& url) {
    ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
