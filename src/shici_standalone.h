// The web service of the program: settings, request reading, routing, the
// JSON API handlers and the writing of their replies. Internal to the
// program's own source files and its tests.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ci_engine.h"
#include "platform.h"

// ---------------------------------------------------------------------------
// Settings, written during start-up only, read afterwards
// ---------------------------------------------------------------------------

extern const char kVersion[];

extern ci::Engine* g_engine;
extern bool g_bEngineReady;
extern std::string g_strEngineMsg;
extern std::string g_strDataDir;
extern std::string g_strWebRoot;

// ---------------------------------------------------------------------------
// Text helpers
// ---------------------------------------------------------------------------

// A decimal number at pos as C's atoi reads it (leading white space, one
// optional sign, digits), held within the int32 range.
std::int32_t LeadingInt(const std::string& text, std::size_t pos = 0);

// The text with every byte that starts no well-formed UTF-8 sequence written
// as U+FFFD: what a client sends is made valid where it enters, so that no
// reply carries malformed text under "charset=utf-8".
std::string ValidUtf8(const std::string& text);

// ---------------------------------------------------------------------------
// JSON: the compact written form of replies and the reading of requests
// ---------------------------------------------------------------------------

// Writes JSON text straight into the end of a string, in the compact form of
// every reply: no white space, UTF-8 raw, no line break at the end. The
// caller gives the members of each object in ascending byte order of their
// keys, the order a tree of the same values is written in; the separators
// are the writer's business. The string holds the text once the writer is
// gone (before, it may hold room to write into).
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out), start_(out.size()), used_(out.size()) {}
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void beginObject();
    void endObject() { put('}'); }
    void beginArray();
    void endArray() { put(']'); }
    // The key of the next member; its value follows. A name the program
    // spells itself goes out as it is, a text from elsewhere escaped.
    template <std::size_t N>
    void key(const char (&name)[N]) {
        separate();
        put('"');
        append(name, N - 1);
        append("\":", 2);
    }
    void key(const std::string& text);

    void value(const std::string& text);
    void value(const char* text);
    void value(std::int32_t number);
    void value(std::int64_t number);
    void value(bool flag);
    void value(double number);
    void value(const Json::Value& tree);  // members in ascending byte order of their keys
    void null();

    template <typename Key, typename T>
    void member(const Key& name, const T& v) {
        key(name);
        value(v);
    }
    template <typename T>
    void array(const std::vector<T>& items) {
        beginArray();
        for (const T& item : items) value(item);
        endArray();
    }
    template <typename Key, typename T>
    void arrayMember(const Key& name, const std::vector<T>& items) {
        key(name);
        array(items);
    }
    // A member whose value lists the records of items, each written by
    // write(item, writer).
    template <typename Key, typename T, typename Write>
    void listMember(const Key& name, const std::vector<T>& items, Write write) {
        key(name);
        beginArray();
        for (const T& item : items) write(item, *this);
        endArray();
    }

    // Raw bytes, as they are.
    void append(const char* bytes, std::size_t count) {
        if (out_.size() - used_ < count) grow(count);
        std::memcpy(&out_[used_], bytes, count);
        used_ += count;
    }

private:
    void put(char c) {
        if (used_ == out_.size()) grow(1);
        out_[used_++] = c;
    }
    void grow(std::size_t count);
    // A comma, unless the value or key opens its object or array (or the text).
    void separate() {
        if (used_ == start_) return;
        const char last = out_[used_ - 1];
        if (last != '{' && last != '[' && last != ':') put(',');
    }
    void quoted(const char* begin, const char* end);

    std::string& out_;
    std::size_t start_;
    std::size_t used_;  // out_ beyond this is room, not text
};

// Compact, members in ascending byte order of their keys, UTF-8 raw, no line
// break at the end.
std::string WriteJson(const Json::Value& value);
// The content of a JSON string for text (without the quotation marks); the
// text ends at its first zero byte.
void AppendJsonStringContent(std::string& out, const std::string& text);
std::string FormatReal(double value);

// Parses a request body; false when it does not parse or is not an object.
bool ParseRequestObject(const std::string& body, Json::Value& root);

// Members of a request object read by the kind the handler expects. Each
// returns false, leaving out unchanged, when the member is absent or holds a
// value that the kind cannot take.
bool ReadText(const Json::Value& object, const char* key, std::string& out);
bool ReadFlag(const Json::Value& object, const char* key, bool& out);
bool ReadWholeNumber(const Json::Value& object, const char* key, std::int32_t& out);
bool ReadRealNumber(const Json::Value& object, const char* key, double& out);

// ---------------------------------------------------------------------------
// HTTP
// ---------------------------------------------------------------------------

constexpr std::size_t kHeaderLimit = 262144;
// A ci text or a poem is a few kilobytes (the longest regulated poems about
// five); the reply grows with the lines of a body, so the most pathological
// body of this size (twenty thousand one-character lines for the tune finder,
// or short lines for the shi check) still gets its reply well within half a
// second and under a megabyte.
constexpr std::size_t kBodyLimit = 64 * 1024;
constexpr int kReceiveChunk = 8192;
// A connection gets this long to deliver its request, and again to take its
// reply; the loop serves the others meanwhile.
constexpr int kConnectionTimeoutMs = 5000;

struct HttpRequest {
    std::string head;    // request line and header lines, up to the blank line
    std::string body;
    std::string method;
    std::string target;  // the full target, query included
    std::string path;    // the target up to its first '?'
};

// The bytes of one request as they arrive on a connection.
struct IncomingRequest {
    std::string text;
    std::size_t headEnd = std::string::npos;  // where "\r\n\r\n" starts, once found
    std::size_t declaredLength = 0;           // of the body, once the header is complete
};

enum class RequestState {
    Incomplete,  // more bytes are awaited
    Complete,    // ready to be served
    Refused,     // to be closed without a reply
};

// Appends bytes that arrived and tells what the request now is: refused when
// the header passes its limit or the declared body length passes its limit.
RequestState AddRequestBytes(IncomingRequest& incoming, const char* data, std::size_t size);

// What a request becomes when no more bytes will come (the peer closed or the
// time-out passed): served with the body received so far once the header is
// complete, else refused.
RequestState EndOfRequestBytes(const IncomingRequest& incoming);

// The parsed request of a complete one.
HttpRequest ParseRequest(const IncomingRequest& incoming);

struct HttpReply {
    int status = 200;
    const char* reason = "OK";
    std::string contentType;
    std::string body;
};

// Decides the reply to a request by its path alone.
HttpReply Route(const HttpRequest& request);

// Where a connection arrived: the local IPv4 address, dotted, and the port.
struct LocalAddress {
    std::string host;
    int port = 0;
};

// The reply to a request that arrived at local. A request that another web
// site makes the browser send is refused with a short 403 reply: one whose
// Host names another host than the program's own names (a name rebound to
// this machine), or a POST whose Origin is another site. A request without
// these header fields (curl, scripts) is routed as ever.
HttpReply Answer(const HttpRequest& request, const LocalAddress& local);

// The reply to a request refused because the connections together hold as
// much as the program allows: the bad-input reply, at once.
HttpReply BusyReply();

// The reply as sent: the header every reply carries, then the body.
std::string ResponseBytes(const HttpReply& reply);

// Serves connections for ever on one thread: watches all of them at once,
// reads each request as its bytes arrive, serves each as soon as it is
// complete, and sends replies as the sockets take them.
[[noreturn]] void ServeForever(NetSocket listener);

// Hands one line to the console without waiting for it; a line the console
// cannot take now is dropped and counted, and the count is shown once the
// console takes lines again.
void LogLine(const std::string& line);

// The request's line for the console: method and target, control bytes shown
// as \xHH, a long target cut.
std::string RequestLogLine(const HttpRequest& request);

std::string ContentTypeOf(const std::string& name);
std::string NotFoundHtml(const std::string& name);

// The decoded value of key in a raw query string; empty when absent.
std::string QueryParam(const std::string& query, const std::string& key);

// ---------------------------------------------------------------------------
// The JSON API
// ---------------------------------------------------------------------------

extern const char kEngineNotLoadedReply[];
extern const char kNoSuchApiReply[];
extern const char kInternalErrorReply[];
extern const char kBusyReply[];

// The most candidates a find returns, as many as the interface lists: each
// one costs the finder its placement and the reply a kilobyte or two.
constexpr std::int32_t kFindLimitMax = 100;

std::string ErrJson(const std::string& message);
std::string PingReply();

std::string ApiVerify(const std::string& body);
std::string ApiMatch(const std::string& body);
std::string ApiShi(const std::string& body);
std::string ApiFind(const std::string& body);
std::string ApiYun(const std::string& query);
std::string ApiSearch(const std::string& name);

// The JSON of a ci check's head; of entry i of its body results, with the
// body's sentences and rhyme groups when withBodyParts is set; and the member
// "yunGroups" of a body.
void headToJson(const ci::VerifyResult& result, JsonWriter& json);
void bodyResultToJson(const ci::VerifyResult& result, std::uint64_t i, bool withBodyParts, JsonWriter& json);
void AppendYunGroups(const ci::Body& body, JsonWriter& json);

// The success replies of the handlers, written from their results.
std::string CiCheckReply(const ci::VerifyResult& result, bool withBodyParts);
std::string ShiReply(const ci::ShiResult& result, bool ran);
std::string FindReply(const ci::FindResult& result);
std::string YunCharReply(const std::string& ch, const std::vector<ci::YunHit>& hits);
std::string YunGroupReply(const ci::YunHit& hit, const std::string& simplified, const std::string& traditional);
std::string SearchReply(const std::string& name, bool found, const std::vector<const ci::Body*>& list);
