// Reading one HTTP request, routing it, the static files and sending the
// reply.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "shici_standalone.h"
#include "web_res.h"

namespace {

const char kJsonType[] = "application/json; charset=utf-8";
const char kHtmlType[] = "text/html; charset=utf-8";

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The two bytes after a '%' read as strtol reads base 16: white space, a
// sign, then hexadecimal digits up to the first other byte.
char PercentByte(const char* two) {
    int i = 0;
    while (i < 2 && IsCSpace(two[i])) ++i;
    bool negative = false;
    if (i < 2 && (two[i] == '+' || two[i] == '-')) negative = two[i++] == '-';
    int value = 0;
    for (; i < 2 && HexDigit(two[i]) >= 0; ++i) value = value * 16 + HexDigit(two[i]);
    return static_cast<char>(negative ? -value : value);
}

// Appends bytes to a request's text, its buffer growing by doubling but not
// past most, the size the request can come to: a request one byte short of
// its limit holds that much, not twice as much.
void AppendWithin(std::string& text, const char* data, std::size_t size, std::size_t most) {
    const std::size_t needed = text.size() + size;
    if (needed > text.capacity()) text.reserve(std::max(needed, std::min(2 * text.capacity(), most)));
    text.append(data, size);
}

// The header lines of a head, the request line left out, each without its
// line break.
std::vector<std::string> HeaderLines(const std::string& head) {
    std::vector<std::string> lines;
    std::size_t start = head.find('\n');
    while (start != std::string::npos) {
        const std::size_t end = head.find('\n', start + 1);
        std::string line = head.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end;
    }
    return lines;
}

// The body's length by the first header line that starts with
// "Content-Length:", else with "content-length:"; the request line and the
// middle of a line never count.
std::size_t DeclaredLength(const std::string& head) {
    const std::vector<std::string> lines = HeaderLines(head);
    for (const char* spelling : {"Content-Length:", "content-length:"}) {
        for (const std::string& line : lines) {
            if (!StartsWith(line, spelling)) continue;
            const std::int32_t n = LeadingInt(line, std::char_traits<char>::length(spelling));
            return n < 0 ? 0 : static_cast<std::size_t>(n);
        }
    }
    return 0;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string text) {
    for (char& c : text) c = LowerAscii(c);
    return text;
}

// The value of the first header field of that name (any case), blanks around
// it trimmed; false when the head has none.
bool HeaderField(const std::string& head, const std::string& name, std::string& value) {
    for (const std::string& line : HeaderLines(head)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || Lowered(line.substr(0, colon)) != name) continue;
        const std::size_t first = line.find_first_not_of(" \t", colon + 1);
        const std::size_t last = line.find_last_not_of(" \t");
        value = first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
        return true;
    }
    return false;
}

// Splits "host", "host:port" or "[v6]:port" into a lower-case host and the
// port's digits; false when what follows the host is no port.
bool SplitHostPort(const std::string& text, std::string& host, std::string& port) {
    std::size_t hostEnd = std::min(text.find(':'), text.size());
    if (StartsWith(text, "[")) {
        hostEnd = text.find(']');
        if (hostEnd == std::string::npos) return false;
        ++hostEnd;
    }
    host = Lowered(text.substr(0, hostEnd));
    port.clear();
    if (hostEnd == text.size()) return true;
    if (text[hostEnd] != ':') return false;
    port = text.substr(hostEnd + 1);
    return !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
}

// The names under which a browser reaches the program: the loopback names,
// and the address the connection arrived at (one of the machine's addresses
// in LAN mode).
bool OwnHost(const std::string& host, const LocalAddress& local) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == local.host;
}

bool OwnHostHeader(const std::string& value, const LocalAddress& local) {
    std::string host, port;
    return value.empty() || (SplitHostPort(value, host, port) && OwnHost(host, local));
}

// An origin is the program's own when it is plain http on one of its own
// names and on the port the connection arrived at.
bool OwnOrigin(const std::string& value, const LocalAddress& local) {
    const std::string scheme = "http://";
    if (Lowered(value.substr(0, scheme.size())) != scheme) return false;
    std::string host, port;
    if (!SplitHostPort(value.substr(scheme.size()), host, port) || !OwnHost(host, local)) return false;
    return LeadingInt(port.empty() ? "80" : port) == local.port;
}

void ParseRequestLine(HttpRequest& request) {
    std::string line = request.head.substr(0, request.head.find('\n'));
    std::size_t first = line.find(' ');
    std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    if (second == std::string::npos) return;
    request.method = line.substr(0, first);
    request.target = line.substr(first + 1, second - first - 1);
    request.path = request.target.substr(0, request.target.find('?'));
}

// A name leads out of the web root when it does not start at the root, or
// when one of its segments ('/' or '\' separated) climbs up: "..", and also
// the forms Windows reads as ".." (more dots, trailing dots or blanks).
bool LeavesWebRoot(const std::string& name) {
    if (name.empty() || name[0] != '/') return true;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        std::string segment = name.substr(start, end - start);
        if (segment.find_first_not_of(". ") == std::string::npos &&
            segment.find("..") != std::string::npos)
            return true;
        start = end + 1;
    }
    return false;
}

HttpReply Reply(int status, const char* reason, const std::string& type, std::string body) {
    HttpReply r;
    r.status = status;
    r.reason = reason;
    r.contentType = type;
    r.body = std::move(body);
    return r;
}

HttpReply ServeStaticFile(const std::string& path) {
    const std::string name = path == "/" ? "/index.html" : path;
    const bool underStatic = StartsWith(path, "/static/");
    const std::string shortName = underStatic ? path.substr(7) : name;
    std::string bytes;
    if (qorv::WebResGet(name, bytes, true) || (underStatic && qorv::WebResGet(shortName, bytes, true)))
        return Reply(200, "OK", ContentTypeOf(name), std::move(bytes));

    if (!LeavesWebRoot(shortName)) {
        // An empty web root is the working folder, never the file system's root.
        const std::string root = g_strWebRoot.empty() ? "." : g_strWebRoot;
        const std::string full = root + shortName;
        // A link in the web root may point anywhere: what is served must lie
        // inside it once opened.
        if (ReadFileWithinUtf8(full, root, bytes) && !bytes.empty())
            return Reply(200, "OK", ContentTypeOf(full), std::move(bytes));
    }
    return Reply(404, "Not Found", kHtmlType, NotFoundHtml(name));
}

enum class RouteInput { Nothing, RawQuery, NameParam, Body };

struct ApiRoute {
    const char* path;
    RouteInput input;
    std::string (*handler)(const std::string&);
};

const ApiRoute kApiRoutes[] = {
    {"/api/ci/ping", RouteInput::Nothing, [](const std::string&) { return PingReply(); }},
    {"/api/ci/yun", RouteInput::RawQuery, ApiYun},
    {"/api/ci/search", RouteInput::NameParam, ApiSearch},
    {"/api/ci/verify", RouteInput::Body, ApiVerify},
    {"/api/ci/match", RouteInput::Body, ApiMatch},
    {"/api/ci/shi", RouteInput::Body, ApiShi},
    {"/api/ci/find", RouteInput::Body, ApiFind},
};

std::string RouteArgument(const ApiRoute& route, const HttpRequest& request) {
    std::size_t mark = request.target.find('?');
    std::string query = mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
    switch (route.input) {
        case RouteInput::RawQuery: return query;
        case RouteInput::NameParam: return QueryParam(query, "name");
        case RouteInput::Body: return request.body;
        case RouteInput::Nothing: break;
    }
    return std::string();
}

// A handler that fails in a way of its own (out of memory, say) answers an
// error reply; the service goes on.
std::string CallHandler(const ApiRoute& route, const HttpRequest& request) {
    try {
        return route.handler(RouteArgument(route, request));
    } catch (const std::exception& e) {
        LogLine(std::string("[!!] 请求处理出错：") + route.path + " " + e.what() + "\n");
        return kInternalErrorReply;
    }
}

}  // namespace

std::int32_t LeadingInt(const std::string& text, std::size_t pos) {
    while (pos < text.size() && IsCSpace(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    std::int64_t value = 0;
    const std::int64_t cap = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        value = std::min(cap, value * 10 + (text[pos] - '0'));
    value = negative ? -value : std::min(value, cap - 1);
    return static_cast<std::int32_t>(value);
}

RequestState AddRequestBytes(IncomingRequest& incoming, const char* data, std::size_t size) {
    std::string& text = incoming.text;
    if (incoming.headEnd == std::string::npos) {
        // Only the new bytes and the three before them can complete the end
        // of the header.
        const std::size_t from = text.size() < 3 ? 0 : text.size() - 3;
        AppendWithin(text, data, size, kHeaderLimit + kReceiveChunk);
        incoming.headEnd = text.find("\r\n\r\n", from);
        if (incoming.headEnd == std::string::npos)
            return text.size() > kHeaderLimit ? RequestState::Refused : RequestState::Incomplete;
        incoming.declaredLength = DeclaredLength(text.substr(0, incoming.headEnd));
        if (incoming.declaredLength > kBodyLimit) return RequestState::Refused;
    } else {
        AppendWithin(text, data, size, incoming.headEnd + 4 + incoming.declaredLength);
    }
    const std::size_t bodySize = text.size() - incoming.headEnd - 4;
    return bodySize < incoming.declaredLength ? RequestState::Incomplete : RequestState::Complete;
}

RequestState EndOfRequestBytes(const IncomingRequest& incoming) {
    return incoming.headEnd == std::string::npos ? RequestState::Refused : RequestState::Complete;
}

HttpRequest ParseRequest(const IncomingRequest& incoming) {
    HttpRequest request;
    request.head = incoming.text.substr(0, incoming.headEnd);
    request.body = incoming.text.substr(incoming.headEnd + 4);
    ParseRequestLine(request);
    return request;
}

std::string ResponseBytes(const HttpReply& reply) {
    std::string bytes = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason +
                        "\r\nContent-Type: " + reply.contentType +
                        "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                        "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
    bytes.reserve(bytes.size() + reply.body.size());
    bytes += reply.body;
    return bytes;
}

HttpReply Route(const HttpRequest& request) {
    for (const ApiRoute& route : kApiRoutes) {
        if (request.path == route.path) return Reply(200, "OK", kJsonType, CallHandler(route, request));
    }
    if (StartsWith(request.path, "/api/")) return Reply(404, "Not Found", kJsonType, kNoSuchApiReply);
    return ServeStaticFile(request.path);
}

HttpReply BusyReply() { return Reply(200, "OK", kJsonType, kBusyReply); }

HttpReply Answer(const HttpRequest& request, const LocalAddress& local) {
    std::string host, origin;
    const bool foreignHost = HeaderField(request.head, "host", host) && !OwnHostHeader(host, local);
    const bool foreignPost = request.method == "POST" && HeaderField(request.head, "origin", origin) &&
                             !OwnOrigin(origin, local);
    if (foreignHost || foreignPost)
        return Reply(403, "Forbidden", "text/plain; charset=utf-8", foreignHost ? "foreign host" : "foreign origin");
    return Route(request);
}

std::string ContentTypeOf(const std::string& name) {
    static const char* const kTypes[][2] = {
        {".html", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".js", "application/javascript; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".ico", "image/x-icon"},
    };
    for (const auto& type : kTypes) {
        if (EndsWith(name, type[0])) return type[1];
    }
    return "application/octet-stream";
}

std::string NotFoundHtml(const std::string& name) {
    std::string escaped;
    for (char c : ValidUtf8(name)) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped += c;
        }
    }
    return "<!doctype html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
           "<title>找不到文件 - Quorvel</title><style>"
           "body{font-family:-apple-system,'Microsoft YaHei',sans-serif;background:#F7F6F3;color:#33302B;"
           "margin:0;padding:40px 18px;line-height:1.8}"
           ".box{max-width:660px;margin:0 auto;background:#fff;"
           "border:1px solid #E6E2DA;border-radius:12px;padding:26px 24px}"
           "h1{font-size:18px;margin:0 0 12px}"
           "code{background:#F2F0EA;padding:2px 6px;border-radius:5px;font-size:13px;word-break:break-all}"
           ".k{color:#8B3A2F}"
           "</style></head><body><div class=\"box\"><h1>找不到：<b>" +
           escaped +
           "</b></h1><p>界面文件都打包在程序内部，正常使用不会看到这个页面。</p>"
           "<p>多半是地址打错了，或者从旧的书签 / 历史记录点进来的 —— 回首页重新开始即可。</p>"
           "</div></body></html>";
}

std::string QueryParam(const std::string& query, const std::string& key) {
    std::size_t at = query.find(key + "=");
    if (at == std::string::npos) return std::string();
    std::size_t begin = at + key.size() + 1;
    std::size_t end = query.find('&', begin);
    const std::string raw = query.substr(begin, end == std::string::npos ? std::string::npos : end - begin);

    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 2 < raw.size()) {
            value += PercentByte(&raw[i + 1]);
            i += 2;
        } else if (raw[i] == '+') {
            value += ' ';
        } else {
            value += raw[i];
        }
    }
    return ValidUtf8(value);
}
