// Reading requests, query parameters, content types and the not-found page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

#include "shici_standalone.h"

namespace {

// Reads a request from the given packets as the loop does, the peer closing
// after the last; true when it is to be served.
bool ReceiveRequest(const std::deque<std::string>& packets, HttpRequest& request) {
    // One IncomingRequest gathers every packet. The state starts as Incomplete, so an empty packet
    // list still reaches EndOfRequestBytes below, which the "nothing sent" case needs.
    IncomingRequest incoming;
    RequestState state = RequestState::Incomplete;
    for (const std::string& packet : packets) {
        state = AddRequestBytes(incoming, packet.data(), packet.size());
        // The loop stops at the first packet that settles the request, whether it is Complete or
        // refused. Later packets are never added, which is why some of the cases below get an
        // empty body.
        if (state != RequestState::Incomplete) break;
    }
    // Only a request still waiting when the packets run out is told that the peer closed.
    // Content-Length 5 followed by only "hel" comes through here as Complete with body "hel",
    // while a header that never ended does not.
    if (state == RequestState::Incomplete) state = EndOfRequestBytes(incoming);
    // Any other state means the connection is closed without a reply, so nothing is parsed. This
    // covers a header over kHeaderLimit and a declared body over kBodyLimit.
    if (state != RequestState::Complete) return false;
    request = ParseRequest(incoming);
    return true;
}

TEST(ReceiveRequest, SplitsRequestLineTargetAndPath) {
    HttpRequest r;
    // The target keeps its query and its percent escapes, and path is the part before '?'. Head is
    // everything before the blank line, with that final CRLF pair left off.
    ASSERT_TRUE(ReceiveRequest({"POST /api/ci/yun?ch=%E9%9F%B5 HTTP/1.1\r\nHost: x\r\n\r\n"}, r));
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/api/ci/yun?ch=%E9%9F%B5");
    EXPECT_EQ(r.path, "/api/ci/yun");
    EXPECT_EQ(r.head, "POST /api/ci/yun?ch=%E9%9F%B5 HTTP/1.1\r\nHost: x");
    EXPECT_EQ(r.body, "");
}

TEST(ReceiveRequest, RequestLineWithoutTwoBlanksGivesEmptyMethodAndTarget) {
    HttpRequest r;
    // With only one blank in the request line, all three fields stay empty. The request is still
    // Complete and is still parsed, so the caller must handle an empty method and path.
    ASSERT_TRUE(ReceiveRequest({"GET /x\r\n\r\n"}, r));
    EXPECT_EQ(r.method, "");
    EXPECT_EQ(r.target, "");
    EXPECT_EQ(r.path, "");
}

TEST(ReceiveRequest, HeaderArrivingOneBytePerPacket) {
    // One byte per packet means the blank line is split over four packets. Both it and the
    // declared length must still be found across packet boundaries.
    std::string text = "GET /a HTTP/1.1\r\nContent-Length: 3\r\n\r\nxyz";
    std::deque<std::string> packets;
    for (char c : text) packets.push_back(std::string(1, c));
    HttpRequest r;
    ASSERT_TRUE(ReceiveRequest(packets, r));
    EXPECT_EQ(r.path, "/a");
    EXPECT_EQ(r.body, "xyz");
}

// Kept on purpose: only the two spellings that browsers and Node's fetch send are read, as they always were.
TEST(ReceiveRequest, BodyByDeclaredLength) {
    const struct {
        const char* header;
        std::deque<std::string> after;  // packets after the header's own
        const char* body;
    } cases[] = {
        {"Content-Length: 5", {"hello"}, "hello"},
        {"content-length: 5", {"hel", "lo"}, "hello"},
        {"Content-Length:    5", {"hello"}, "hello"},
        {"CONTENT-LENGTH: 5", {"hello"}, ""},   // not recognised: the body is what came along
        {"Content-Length: -1", {"hello"}, ""},  // read as 0
        {"Content-Length: 5", {"hel"}, "hel"},  // peer closed early: served with what came
        {"Content-Length: 2", {"hello"}, "hello"},  // bytes past the length stay
    };
    // Where the length is not recognised or is read as 0, the header's packet alone is Complete.
    // ReceiveRequest stops there, so "hello" is never added and the body stays empty. Where 2 is
    // declared, the whole 5-byte packet that crosses it is kept.
    for (const auto& c : cases) {
        std::deque<std::string> packets = c.after;
        packets.push_front(std::string("POST /p HTTP/1.1\r\n") + c.header + "\r\n\r\n");
        HttpRequest r;
        ASSERT_TRUE(ReceiveRequest((packets), r)) << c.header;
        EXPECT_EQ(r.body, c.body) << c.header;
    }
}

// A length elsewhere than at the start of a header line (in the target, in
// another field's value) is no length: nothing is waited for.
TEST(ReceiveRequest, LengthOnlyAtTheStartOfAHeaderLine) {
    const struct {
        const char* head;
        const char* body;
    } cases[] = {
        {"GET /api/ci/ping?Content-Length:999999 HTTP/1.1", ""},
        {"POST /p HTTP/1.1\r\nX-Note: Content-Length: 5", ""},
        {"POST /p HTTP/1.1\r\nX-Content-Length: 5", ""},
        {"POST /p?content-length:9 HTTP/1.1\r\ncontent-length: 5", "hello"},
        {"POST /p HTTP/1.1\r\ncontent-length: 2\r\nContent-Length: 5", "hello"},
    };
    for (const auto& c : cases) {
        IncomingRequest incoming;
        // Each head is sent at once, blank line included. A recognised length leaves the request
        // Incomplete; otherwise it is Complete with nothing to wait for.
        const std::string text = std::string(c.head) + "\r\n\r\n";
        ASSERT_EQ(AddRequestBytes(incoming, text.data(), text.size()),
                  *c.body ? RequestState::Incomplete : RequestState::Complete)
            << c.head;
        if (*c.body) {
            // In the cases that declare a length, these five further bytes complete the request
            // and all five are kept as the body.
            ASSERT_EQ(AddRequestBytes(incoming, "hello", 5), RequestState::Complete) << c.head;
            EXPECT_EQ(ParseRequest(incoming).body, c.body) << c.head;
        }
    }
}

// A request that comes close to its limit holds about that much, not the
// double that growing by doubling would give.
TEST(ReceiveRequest, BufferGrowsNoFurtherThanTheRequestCanCome) {
    IncomingRequest header;
    const std::string chunk(kReceiveChunk, 'a');
    // 19 is the length of "GET / HTTP/1.1\r\nX: ". The header is never ended, so each chunk after
    // it stays Incomplete.
    AddRequestBytes(header, "GET / HTTP/1.1\r\nX: ", 19);
    while (header.text.size() + chunk.size() < kHeaderLimit) AddRequestBytes(header, chunk.data(), chunk.size());
    // Growth by doubling from just under half the limit would pass this bound.
    EXPECT_LE(header.text.capacity(), kHeaderLimit + kReceiveChunk);

    IncomingRequest body;
    // The body declares exactly kBodyLimit, so chunks go in until the request is settled. The last
    // chunk may carry bytes past the length, hence kReceiveChunk of slack in the bound.
    const std::string head = "POST / HTTP/1.1\r\nContent-Length: " + std::to_string(kBodyLimit) + "\r\n\r\n";
    AddRequestBytes(body, head.data(), head.size());
    while (AddRequestBytes(body, chunk.data(), chunk.size()) == RequestState::Incomplete) {
    }
    EXPECT_LE(body.text.capacity(), head.size() + kBodyLimit + kReceiveChunk);
}

TEST(ReceiveRequest, ConnectionClosedWithoutReply) {
    const struct {
        const char* what;
        std::deque<std::string> packets;
    } cases[] = {
        {"nothing sent", {}},
        {"header never ends", {"GET / HTTP/1.1\r\nHost: x\r\n"}},
        {"header over its limit", {std::string(kHeaderLimit + 1, 'a')}},
        {"declared body over its limit",
         {"POST / HTTP/1.1\r\nContent-Length: " + std::to_string(kBodyLimit + 1) + "\r\n\r\n"}},
    };
    // Every case must end as something other than Complete: no bytes, a header with no blank line,
    // kHeaderLimit + 1 bytes without one, or a length one past kBodyLimit.
    for (const auto& c : cases) {
        HttpRequest r;
        EXPECT_FALSE(ReceiveRequest((c.packets), r)) << c.what;
    }
}

TEST(ReceiveRequest, HeaderEndingJustPastTheLimitInOneChunkIsServed) {
    std::string text = "GET / HTTP/1.1\r\nX: " + std::string(kHeaderLimit, 'a') + "\r\n\r\n";
    // The header is kHeaderLimit + 23 bytes. The first packet stays 10 bytes under the limit and
    // the second, 33 bytes long, carries the blank line. An end found within that packet is served
    // even though the header passes the limit.
    std::deque<std::string> packets{text.substr(0, kHeaderLimit - 10), text.substr(kHeaderLimit - 10)};
    HttpRequest r;
    EXPECT_TRUE(ReceiveRequest((packets), r));
}

// Requests that a web page makes the browser send, from another site or to
// a name rebound to this machine, are refused; the interface's own and
// those of clients that send no such fields are served.
TEST(Answer, HostAndOriginOfOtherSitesAreRefused) {
    // An Origin must name this port: against 8080, both :8081 and an Origin with no port are
    // refused. A Host's port only has to be digits, so LocalHost:9999 is served but :80x is not.
    const LocalAddress loopback{"127.0.0.1", 8080};
    const LocalAddress lan{"192.168.1.5", 8080};
    // Only a POST is refused for its Origin: a page may not read the reply
    // to a GET from another site anyway.
    const struct {
        const char* fields;
        LocalAddress local;
        // Each flag says whether that method gets 200 rather than 403.
        bool postServed;
        bool getServed;
    } cases[] = {
        {"", loopback, true, true},
        {"Host: 127.0.0.1:8080\r\n", loopback, true, true},
        {"Host: 127.0.0.1\r\n", loopback, true, true},
        {"host:   LocalHost:9999  \r\n", loopback, true, true},
        {"Host: [::1]:8080\r\n", loopback, true, true},
        {"Host:\r\n", loopback, true, true},
        {"Host: 192.168.1.5:8080\r\n", lan, true, true},
        {"Host: 192.168.1.5:8080\r\n", loopback, false, false},
        {"Host: evil.example\r\n", loopback, false, false},
        {"Host: evil.example:8080\r\n", loopback, false, false},
        {"Host: 127.0.0.1.evil.example\r\n", loopback, false, false},
        {"Host: localhost.\r\n", loopback, false, false},
        {"Host: 127.0.0.1:80x\r\n", loopback, false, false},
        {"Host: [::1\r\n", loopback, false, false},
        {"Origin: http://127.0.0.1:8080\r\n", loopback, true, true},
        {"Host: localhost:8080\r\nOrigin: http://LOCALHOST:8080\r\n", loopback, true, true},
        {"Origin: http://192.168.1.5:8080\r\n", lan, true, true},
        {"Origin: http://evil.example\r\n", loopback, false, true},
        {"Host: 127.0.0.1:8080\r\nOrigin: http://evil.example\r\n", loopback, false, true},
        {"Origin: http://127.0.0.1:8081\r\n", loopback, false, true},
        {"Origin: http://127.0.0.1\r\n", loopback, false, true},
        {"Origin: https://127.0.0.1:8080\r\n", loopback, false, true},
        {"Origin: null\r\n", loopback, false, true},
        {"X-Origin: http://evil.example\r\n", loopback, true, true},
    };
    // Field names match whatever their case, and values are trimmed. An empty Host is served. A
    // trailing dot, an unclosed bracket, a scheme other than http, or "null" is refused, while
    // X-Origin is not read at all.
    for (const auto& c : cases) {
        for (const bool post : {true, false}) {
            HttpRequest r;
            // Each case's fields carry their own CRLF and the blank line is added below. The empty
            // case is therefore a request with neither Host nor Origin.
            const std::string head = std::string(post ? "POST" : "GET") + " /api/ci/ping HTTP/1.1\r\n" + c.fields;
            ASSERT_TRUE(ReceiveRequest({head + "\r\n"}, r));
            EXPECT_EQ(Answer(r, c.local).status, (post ? c.postServed : c.getServed) ? 200 : 403) << head;
        }
    }
}

TEST(ValidUtf8, EveryByteOfNoCharacterBecomesAReplacement) {
    // U+FFFD in UTF-8.
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        std::string text;
        std::string valid;
    } cases[] = {
        {"明月 a", "明月 a"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xFF\xFE", r + r},
        {"\xE6\x98", r + r},            // cut short
        {"\xC0\xAF", r + r},            // overlong
        {"\xED\xA0\x80", r + r + r},   // surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
        {"a\x80" "b", "a" + r + "b"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    // Each byte that starts no character gets its own replacement: a cut-short character gives
    // two, a surrogate three, and a code point past U+10FFFF four. A NUL byte is a character and
    // is kept.
    for (const auto& c : cases) EXPECT_EQ(ValidUtf8(c.text), c.valid) << c.text;
}

TEST(QueryParam, FindsAndDecodes) {
    const struct {
        const char* query;
        const char* key;
        std::string value;
    } cases[] = {
        {"a=1&ch=%E9%9F%B5", "ch", "韵"},
        {"ch=a+b", "ch", "a b"},
        {"ch=%2B", "ch", "+"},
        {"ch=%4", "ch", "%4"},
        {"ch=%", "ch", "%"},
        {"ch=%zz", "ch", std::string(1, '\0')},
        {"ch=%-1", "ch", "\xEF\xBF\xBD"},  // a byte that is no UTF-8 becomes U+FFFD
        {"ch=%E9%9F", "ch", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"ch=% 9", "ch", "\x09"},
        {"xch=1&ch=2", "ch", "1"},
        {"ch=%26x", "ch", "&x"},
        {"ch=%3D&b=2", "ch", "="},
        {"table=cilin", "ch", ""},
        {"", "name", ""},
        {"name=", "name", ""},
        {"xname=a", "name", "a"},
    };
    // A '+' decodes to a blank, and escaped '&' and '=' stay in the value. A '%' with fewer than
    // two characters after it is kept as it is. Decoding comes before the UTF-8 check, so a
    // cut-short %E9%9F gives two replacements. An absent key or an empty value gives "".
    for (const auto& c : cases) EXPECT_EQ(QueryParam(c.query, c.key), c.value) << c.query;
}

TEST(LeadingInt, ReadsAsAtoiWithinInt32) {
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"8080", 8080}, {"  42x", 42}, {"+7", 7}, {"-1", -1},
        {"abc", 0},     {"", 0},       {"99999999999", 2147483647}, {"-99999999999", -2147483648},
    };
    // Leading blanks are skipped and a sign is taken. Reading stops at the first non-digit, and no
    // digits at all gives 0. Values beyond int32 are clamped to its bounds, so 99999999999 gives
    // 2147483647.
    for (const auto& c : cases) EXPECT_EQ(LeadingInt(c.text), c.value) << c.text;
}

TEST(ContentTypeOf, ByEndingCaseSensitive) {
    const struct {
        const char* name;
        const char* type;
    } cases[] = {
        {"/index.html", "text/html; charset=utf-8"},
        {"/assets/app-1a2b.css", "text/css; charset=utf-8"},
        {"/assets/app-1a2b.js", "application/javascript; charset=utf-8"},
        {"/favicon.svg", "image/svg+xml"},
        {"/og.png", "image/png"},
        {"/a.jpg", "image/jpeg"},
        {"/favicon.ico", "image/x-icon"},
        {".js", "application/javascript; charset=utf-8"},
        {"/INDEX.HTML", "application/octet-stream"},
        {"/a.htm", "application/octet-stream"},
        {"/a.jpeg", "application/octet-stream"},
        {"/a.json", "application/octet-stream"},
        {"/a.woff2", "application/octet-stream"},
    };
    // Only an exact, case-sensitive ending is matched. Uppercase names, .htm, .jpeg, .json and
    // .woff2 fall back to octet-stream, while a bare ".js" still matches.
    for (const auto& c : cases) EXPECT_EQ(ContentTypeOf(c.name), c.type) << c.name;
}

TEST(NotFoundHtml, WholePageWithTheNameEscaped) {
    // The name is HTML-escaped for <, >, &, and both kinds of quote, then placed in the heading.
    // The rest of the page is fixed text.
    EXPECT_EQ(NotFoundHtml("/<a href='x'>&\"词\""),
              "<!doctype html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
              "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
              "<title>找不到文件 - Quorvel</title><style>"
              "body{font-family:-apple-system,'Microsoft YaHei',sans-serif;background:#F7F6F3;"
              "color:#33302B;margin:0;padding:40px 18px;line-height:1.8}"
              ".box{max-width:660px;margin:0 auto;background:#fff;border:1px solid #E6E2DA;"
              "border-radius:12px;padding:26px 24px}"
              "h1{font-size:18px;margin:0 0 12px}"
              "code{background:#F2F0EA;padding:2px 6px;border-radius:5px;font-size:13px;"
              "word-break:break-all}"
              ".k{color:#8B3A2F}</style></head><body><div class=\"box\">"
              "<h1>找不到：<b>/&lt;a href=&#39;x&#39;&gt;&amp;&quot;词&quot;</b></h1>"
              "<p>界面文件都打包在程序内部，正常使用不会看到这个页面。</p>"
              "<p>多半是地址打错了，或者从旧的书签 / 历史记录点进来的 —— 回首页重新开始即可。</p>"
              "</div></body></html>");
}

TEST(NotFoundHtml, BytesOfNoCharacterInTheNameAreReplaced) {
    const std::string page = NotFoundHtml("/\xFF\xFE词");
    EXPECT_NE(page.find("<b>/\xEF\xBF\xBD\xEF\xBF\xBD词</b>"), std::string::npos);
    // The two stray bytes become replacements before escaping. ValidUtf8 leaving the page
    // unchanged shows that the whole page is valid UTF-8.
    EXPECT_EQ(ValidUtf8(page), page);
}

}  // namespace
