// The request loop and the console log. One thread watches every open
// connection at once: a request is read as its bytes arrive and served as
// soon as it is complete, one at a time, and its reply is sent as the socket
// takes it, so a client that is idle, slow or does not read costs the others
// nothing. Nothing here waits for the console either.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "shici_standalone.h"

namespace {

using Clock = std::chrono::steady_clock;

// Most of a target the console shows; a target can be as long as the header
// limit, and the console is for reading.
constexpr std::size_t kLoggedBytes = 300;
// Receives per connection and turn of the loop, so that one fast sender
// does not keep the others waiting.
constexpr int kChunksPerTurn = 8;
// A connection whose request and reply together reach this leaves much freed
// memory behind (the request's parse and the check's results were its size
// many times over).
constexpr std::size_t kLargeExchange = 256 * 1024;
// What all open connections together may hold in requests and replies; past
// it a request that grows beyond kSmallRequest is refused at once, so that
// many large senders cannot take the machine's memory while small requests
// (the interface's own) are still read.
constexpr std::size_t kBufferBudget = 64 * 1024 * 1024;
constexpr std::size_t kSmallRequest = 16 * 1024;
// Freed memory goes back to the system once large exchanges have stopped for
// this long: once per burst, not after every exchange (each return costs
// milliseconds).
constexpr int kTrimQuietMs = 1000;
// Connections accepted per turn of the loop at most.
constexpr int kAcceptsPerTurn = 16;
// How soon a console that could not take a line is tried again.
constexpr int kConsoleRetryMs = 200;
// How long accepting rests after an accept failed (out of descriptors, say),
// instead of trying again at once for as long as the cause lasts.
constexpr int kAcceptPauseMs = 100;
// The longest wait for an event when nothing has a deadline.
constexpr int kIdleWaitMs = 60000;

struct ConsoleLog {
    std::size_t dropped = 0;  // lines the console could not take
    bool caughtUp = true;     // everything taken so far is written
};

ConsoleLog g_log;

// The bytes that the open connections hold in their buffers.
std::size_t g_buffered = 0;

// The bytes that closed connections held since memory was last returned to
// the system, and when it is to be returned.
std::size_t g_freedSinceTrim = 0;
Clock::time_point g_trimAt;

bool TrimOwed() { return g_freedSinceTrim >= kLargeExchange; }

// Writes on what the console still owes and, once it has caught up, the
// count of dropped lines; true when the console can take new lines.
bool ConsoleCatchUp() {
    g_log.caughtUp = ConsoleDrain();
    if (!g_log.caughtUp || g_log.dropped == 0) return g_log.caughtUp;
    const std::string notice = "[!!] 控制台一时写不进，略去了 " + std::to_string(g_log.dropped) + " 行记录\n";
    if (!ConsoleTryWrite(notice)) return g_log.caughtUp = false;
    g_log.dropped = 0;
    return true;
}

struct Connection {
    NetSocket socket = kInvalidSocket;
    LocalAddress local;
    Clock::time_point deadline;  // of progress: a byte received or sent moves it on
    IncomingRequest incoming;
    bool replying = false;
    std::string reply;
    std::size_t sent = 0;
    bool large = false;
    bool finished = false;  // to be closed
};

Clock::time_point DeadlineFromNow() { return Clock::now() + std::chrono::milliseconds(kConnectionTimeoutMs); }

void SendSome(Connection& c) {
    while (c.sent < c.reply.size()) {
        const std::size_t part = std::min<std::size_t>(c.reply.size() - c.sent, 1 << 20);
        const int n = NetSend(c.socket, c.reply.data() + c.sent, static_cast<int>(part));
        if (n == kNetWouldBlock) return;
        if (n <= 0) break;
        c.sent += static_cast<std::size_t>(n);
        c.deadline = DeadlineFromNow();
    }
    c.finished = true;
}

void Serve(Connection& c) {
    try {
        const HttpRequest request = ParseRequest(c.incoming);
        LogLine(RequestLogLine(request));
        const std::size_t requestSize = c.incoming.text.size();
        c.incoming = IncomingRequest();
        c.reply = ResponseBytes(Answer(request, c.local));
        c.large = requestSize + c.reply.size() >= kLargeExchange;
    } catch (const std::exception&) {
        // Out of memory while serving: this connection only.
        c.finished = true;
        return;
    }
    c.replying = true;
    c.deadline = DeadlineFromNow();
    SendSome(c);
}

std::size_t Held(const Connection& c) { return c.incoming.text.capacity() + c.reply.capacity(); }

// Whether c's request, n bytes longer, would take more than the others leave
// of the budget (while c is moved on, g_buffered counts the others only).
bool OverBudget(const Connection& c, int n) {
    const std::size_t size = c.incoming.text.size() + static_cast<std::size_t>(n);
    return size > kSmallRequest && g_buffered + size > kBufferBudget;
}

// A request that does not fit now gets the bad-input reply at once, and
// nothing more of it is read.
void RefuseForBudget(Connection& c) {
    c.incoming = IncomingRequest();
    c.reply = ResponseBytes(BusyReply());
    c.replying = true;
    c.deadline = DeadlineFromNow();
    SendSome(c);
}

void ReadSome(Connection& c) {
    char chunk[kReceiveChunk];
    for (int i = 0; i < kChunksPerTurn; ++i) {
        const int n = NetRecv(c.socket, chunk, kReceiveChunk);
        if (n == kNetWouldBlock) return;
        if (n > 0) {
            c.deadline = DeadlineFromNow();
            if (OverBudget(c, n)) return RefuseForBudget(c);
        }
        RequestState state;
        try {
            state = n > 0 ? AddRequestBytes(c.incoming, chunk, static_cast<std::size_t>(n))
                          : EndOfRequestBytes(c.incoming);
        } catch (const std::exception&) {
            state = RequestState::Refused;  // out of memory: drop this connection only
        }
        if (state == RequestState::Incomplete) continue;
        if (state == RequestState::Complete) {
            Serve(c);
        } else {
            c.finished = true;
        }
        return;
    }
}

// Runs one step of a connection; while it runs, g_buffered counts the other
// connections only.
template <typename Step>
void Advance(Connection& c, Step step) {
    g_buffered -= Held(c);
    step(c);
    g_buffered += Held(c);
}

void Progress(Connection& c) {
    if (c.replying) {
        SendSome(c);
    } else {
        ReadSome(c);
    }
}

// At its deadline a connection first gets what its peer did meanwhile, for
// the loop may have been busy with others; only one that made no progress
// for the whole time-out is ended. A request still arriving then is served
// with what came, once its header is complete; a reply not taken is given up.
void Expire(Connection& c) {
    Progress(c);
    if (c.finished || Clock::now() < c.deadline) return;
    if (!c.replying && EndOfRequestBytes(c.incoming) == RequestState::Complete) {
        Serve(c);
    } else {
        c.finished = true;
    }
}

int MsUntil(Clock::time_point when, Clock::time_point now) {
    if (when <= now) return 0;
    // Rounded up, so that the wait does not end just before the deadline.
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(when - now).count();
    return static_cast<int>(std::min<long long>((us + 999) / 1000, kIdleWaitMs));
}

int WaitMs(const std::vector<Connection>& connections, Clock::time_point acceptFrom, Clock::time_point now) {
    int wait = kIdleWaitMs;
    for (const Connection& c : connections) wait = std::min(wait, MsUntil(c.deadline, now));
    if (TrimOwed() && connections.empty()) wait = std::min(wait, MsUntil(g_trimAt, now));
    if (!g_log.caughtUp || g_log.dropped > 0) wait = std::min(wait, kConsoleRetryMs);
    if (acceptFrom > now) wait = std::min(wait, MsUntil(acceptFrom, now));
    return wait;
}

// Memory that a large exchange, or a large request never served, leaves
// behind is to go back to the system once such exchanges stop.
void Close(const Connection& c) {
    NetClose(c.socket);
    g_buffered -= Held(c);
    // A large exchange leaves more behind than its buffers: the request's
    // parse and the check's results.
    g_freedSinceTrim += c.large ? kLargeExchange : Held(c);
    if (TrimOwed()) g_trimAt = Clock::now() + std::chrono::milliseconds(kTrimQuietMs);
}

// Returns freed memory once the buffers of the closed connections are gone,
// and only while no connection is open: the return takes milliseconds that a
// request being read or answered would wait.
void TrimWhenQuiet(const std::vector<Connection>& connections) {
    if (!connections.empty() || !TrimOwed() || Clock::now() < g_trimAt) return;
    ReleaseFreedMemory();
    g_freedSinceTrim = 0;
}

// Accepts what is waiting, up to a few per turn so that a stream of new
// connections does not keep the open ones waiting; false when not even one
// could be accepted though the listener said so. A request has mostly
// arrived by the time its connection is accepted, so it is read at once, and
// a connection answered then is closed at once.
bool AcceptWaiting(NetSocket listener, std::vector<Connection>& connections) {
    for (int accepted = 0; accepted < kAcceptsPerTurn; ++accepted) {
        const NetSocket s = NetAccept(listener);
        if (s == kInvalidSocket) return accepted > 0;
        Connection c;
        c.socket = s;
        NetLocalAddress(s, c.local.host, c.local.port);
        c.deadline = DeadlineFromNow();
        g_buffered += Held(c);
        Advance(c, ReadSome);
        if (c.finished) {
            Close(c);
        } else {
            connections.push_back(std::move(c));
        }
    }
    return true;
}

void CloseFinished(std::vector<Connection>& connections) {
    auto finished = [](const Connection& c) {
        if (c.finished) Close(c);
        return c.finished;
    };
    connections.erase(std::remove_if(connections.begin(), connections.end(), finished), connections.end());
}

// Cuts text to at most limit bytes, not inside a UTF-8 sequence.
std::string CutText(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "…";
}

// Control bytes could steer the terminal: shown as \xHH.
std::string Printable(const std::string& text) {
    std::string out;
    char hex[8];
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

void LogLine(const std::string& line) {
    if (!ConsoleCatchUp() || !ConsoleTryWrite(line)) ++g_log.dropped;
}

std::string RequestLogLine(const HttpRequest& request) {
    return "[req] " + CutText(Printable(request.method + " " + request.target), kLoggedBytes) + "\n";
}

void ServeForever(NetSocket listener) {
    std::vector<Connection> connections;
    std::vector<NetWatch> watches;
    Clock::time_point acceptFrom = Clock::now();
    for (;;) {
        Clock::time_point now = Clock::now();
        const bool accepting = now >= acceptFrom;
        watches.clear();
        for (const Connection& c : connections) watches.push_back({c.socket, c.replying, false});
        if (accepting) watches.push_back({listener, false, false});
        NetPoll(watches, WaitMs(connections, acceptFrom, now));

        for (std::size_t i = 0; i < connections.size(); ++i) {
            if (watches[i].ready) Advance(connections[i], Progress);
        }
        if (accepting && watches.back().ready && !AcceptWaiting(listener, connections))
            acceptFrom = Clock::now() + std::chrono::milliseconds(kAcceptPauseMs);
        now = Clock::now();
        for (Connection& c : connections) {
            if (!c.finished && now >= c.deadline) Advance(c, Expire);
        }
        CloseFinished(connections);
        TrimWhenQuiet(connections);
        ConsoleCatchUp();
    }
}
