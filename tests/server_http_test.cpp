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
    IncomingRequest incoming;
    RequestState state = RequestState::Incomplete;
    for (const std::string& packet : packets) {
        state = AddRequestBytes(incoming, packet.data(), packet.size());
        if (state != RequestState::Incomplete) break;
    }
    if (state == RequestState::Incomplete) state = EndOfRequestBytes(incoming);
    if (state != RequestState::Complete) return false;
    request = ParseRequest(incoming);
    return true;
}

TEST(ReceiveRequest, SplitsRequestLineTargetAndPath) {
    HttpRequest r;
    ASSERT_TRUE(ReceiveRequest({"POST /api/ci/yun?ch=%E9%9F%B5 HTTP/1.1\r\nHost: x\r\n\r\n"}, r));
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/api/ci/yun?ch=%E9%9F%B5");
    EXPECT_EQ(r.path, "/api/ci/yun");
    EXPECT_EQ(r.head, "POST /api/ci/yun?ch=%E9%9F%B5 HTTP/1.1\r\nHost: x");
    EXPECT_EQ(r.body, "");
}

TEST(ReceiveRequest, RequestLineWithoutTwoBlanksGivesEmptyMethodAndTarget) {
    HttpRequest r;
    ASSERT_TRUE(ReceiveRequest({"GET /x\r\n\r\n"}, r));
    EXPECT_EQ(r.method, "");
    EXPECT_EQ(r.target, "");
    EXPECT_EQ(r.path, "");
}

TEST(ReceiveRequest, HeaderArrivingOneBytePerPacket) {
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
    for (const auto& c : cases) {
        std::deque<std::string> packets = c.after;
        packets.push_front(std::string("POST /p HTTP/1.1\r\n") + c.header + "\r\n\r\n");
        HttpRequest r;
        ASSERT_TRUE(ReceiveRequest((packets), r)) << c.header;
        EXPECT_EQ(r.body, c.body) << c.header;
    }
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
    for (const auto& c : cases) {
        HttpRequest r;
        EXPECT_FALSE(ReceiveRequest((c.packets), r)) << c.what;
    }
}

TEST(ReceiveRequest, HeaderEndingJustPastTheLimitInOneChunkIsServed) {
    std::string text = "GET / HTTP/1.1\r\nX: " + std::string(kHeaderLimit, 'a') + "\r\n\r\n";
    std::deque<std::string> packets{text.substr(0, kHeaderLimit - 10), text.substr(kHeaderLimit - 10)};
    HttpRequest r;
    EXPECT_TRUE(ReceiveRequest((packets), r));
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
    for (const auto& c : cases) EXPECT_EQ(ContentTypeOf(c.name), c.type) << c.name;
}

TEST(NotFoundHtml, WholePageWithTheNameEscaped) {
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

}  // namespace
