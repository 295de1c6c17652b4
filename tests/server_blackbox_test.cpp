// The real program from outside: command line, console, the request loop and
// its limits, routing and the interface files.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "sanitizer.h"
#include "server_harness.h"

namespace {

namespace fs = std::filesystem;
using namespace harness;

const std::string kTestUi = QORV_SERVER_TESTUI;
const std::string kNoUi = QORV_SERVER_NOUI;
const std::string kFixtures = QORV_FIXTURES "/server";
const std::string kData = kFixtures + "/data";
const std::string kWebRoot = kFixtures + "/webroot";

const std::string kBanner = "Quorvel · 单机版 1.6.2\n--------------------------------------------\n";
const std::string kLoaded = "[engine] shi_formats: 1 formats\n[ok] 数据已加载：";
const std::string kCounts = "（词牌 2 个 / 体 27 个）\n";
const std::string kHtml = "text/html; charset=utf-8";

std::string StartLine(int port) {
    return "[ok] 服务已启动：http://127.0.0.1:" + std::to_string(port) + "/\n";
}

// ---------------------------------------------------------------------------
// Command line
// ---------------------------------------------------------------------------

TEST(CommandLine, VersionAndHelpEndTheProgramBeforeTheBanner) {
    const std::string version = "Quorvel 单机版 1.6.2\n";
    const std::string usage =
        "用法: qorv-server [端口(不填=随机空闲端口)] [数据目录] [--no-browser] [--lan]\n"
        "  --no-browser   启动后不自动打开浏览器\n"
        "  --lan          绑 0.0.0.0，局域网内其他设备也能访问（首次可能弹防火墙授权）\n"
        "  数据目录默认 exe 同级的 data/（含 cipai.json 等 11 个 JSON）\n";
    const struct {
        std::vector<std::string> args;
        std::string output;
    } cases[] = {
        {{"-v"}, version},
        {{"--version"}, version},
        {{"8080", "--help"}, usage},
        {{"-h", "-v"}, usage},
        {{"-x", "-", "--lan=1", "--NO-BROWSER", "--version"}, version},
    };
    for (const auto& c : cases) {
        Finished f = RunToEnd(kTestUi, c.args);
        EXPECT_EQ(f.exitCode, 0) << c.args[0];
        EXPECT_EQ(f.output, c.output) << c.args[0];
    }
}

// ---------------------------------------------------------------------------
// Start-up and console
// ---------------------------------------------------------------------------

TEST(StartUp, ConsoleWithDataAndCompiledInInterface) {
    Server s(kTestUi, {"0", kData, kWebRoot, "--no-browser"});
    EXPECT_EQ(s.WaitForOutput(""), kBanner + kLoaded + kData + kCounts + StartLine(s.port()) +
                                       "[ok] 界面已内嵌：6 项资源（无需 dist/ 目录）\n"
                                       "[ok] 关闭本窗口即退出程序\n");
}

TEST(StartUp, ConsoleWithoutDataOrInterfaceInLanMode) {
    Server s(kNoUi, {"", "/nonexistent/data", "/nonexistent/web", "-n", "--lan", "extra"});
    EXPECT_EQ(s.WaitForOutput(""), kBanner +
                                       "[warn] /nonexistent/data/cipai.json 无法读取（文件不存在或打不开）："
                                       "数据无法加载\n[!!] 数据加载失败：/nonexistent/data\n" +
                                       StartLine(s.port()) +
                                       "[!!] 界面文件没找到：/nonexistent/web/index.html（开发模式）\n"
                                       "[ok] 局域网模式：同网段设备可访问 http://<本机IP>:" +
                                       std::to_string(s.port()) + "/\n[ok] 关闭本窗口即退出程序\n");
}

TEST(StartUp, DamagedFieldsAreNamedOnTheConsoleAndInThePing) {
    // Rule codes written as strings: the data loads, and says what is wrong.
    char pattern[] = "/tmp/qorv-damaged-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = fs::canonical(pattern);
    fs::copy(kData, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream(dir / "cipai.json") << R"({"bodies": [{"title": "十六字令", "sentences": [{"num": 2, "rule": ["2", "1"]}]}]})";
    const std::string warning = dir.string() +
                                "/cipai.json bodies[].sentences[].rule[] 有 2 处不是 0 到 8 之间的整数，已略过："
                                "这些值所在的体校验不准";
    {
        Server s(kNoUi, {"0", dir.string(), kWebRoot, "--no-browser"});
        const std::string& console = s.WaitForOutput("");
        EXPECT_NE(console.find("[warn] " + warning + "\n[ok] "), std::string::npos) << console;
        EXPECT_NE(BodyOf(Get(s.port(), "/api/ci/ping")).find(",\"warnings\":[\"" + warning + "\"]}}"),
                  std::string::npos);
    }
    fs::remove_all(dir);
}

TEST(StartUp, WebRootWithIndexNeedsNoWarning) {
    Server s(kNoUi, {"0", kData, kWebRoot, "--no-browser"});
    EXPECT_EQ(s.WaitForOutput("").find("界面文件没找到"), std::string::npos);
}

TEST(StartUp, PortInUseFallsBackToAFreePort) {
    int holder = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(holder, reinterpret_cast<sockaddr*>(&addr), &len);
    listen(holder, 1);
    const int taken = ntohs(addr.sin_port);

    Server s(kTestUi, {std::to_string(taken), kData, kWebRoot, "--no-browser"});
    EXPECT_NE(s.WaitForOutput("").find("[warn] 端口 " + std::to_string(taken) +
                                       " 已被占用，改为随机分配一个空闲端口\n" + StartLine(s.port())),
              std::string::npos);
    EXPECT_NE(s.port(), taken);
    close(holder);
}

// The program closes every connection itself, so its port is left in
// TIME-WAIT; a restart on that port must still bind it at once, and only one
// running program may hold it.
TEST(StartUp, RestartTakesTheSamePortAtOnceButASecondProgramDoesNot) {
    auto first = std::make_unique<Server>(kTestUi, std::vector<std::string>{"0", kData, kWebRoot, "--no-browser"});
    const int port = first->port();
    for (int i = 0; i < 3; ++i) ASSERT_NE(Get(port, "/api/ci/ping"), "");
    first.reset();

    Server again(kTestUi, {std::to_string(port), kData, kWebRoot, "--no-browser"});
    EXPECT_EQ(again.port(), port);
    EXPECT_EQ(again.WaitForOutput("").find("[warn]"), std::string::npos);
    EXPECT_NE(Get(port, "/api/ci/ping"), "");

    Server second(kTestUi, {std::to_string(port), kData, kWebRoot, "--no-browser"});
    EXPECT_NE(second.WaitForOutput("").find("[warn] 端口 " + std::to_string(port) + " 已被占用"), std::string::npos);
    EXPECT_NE(second.port(), port);
}

// The data folder is searched beside the program, in the working folder and
// one level above the program, in that order.
class DataFolderSearch : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qorv-search-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = fs::canonical(pattern);
        fs::create_directories(root_ / "bin");
        fs::create_directories(root_ / "work");
        fs::copy_file(kTestUi, root_ / "bin" / "qorv-server");
    }
    void TearDown() override { fs::remove_all(root_); }

    void PutData(const fs::path& dir) { fs::copy(kData, dir, fs::copy_options::recursive); }

    // The data message line of a start without positional arguments.
    std::string DataLine() {
        Server s((root_ / "bin" / "qorv-server").string(), {"--no-browser"}, (root_ / "work").string());
        const std::string& out = s.WaitForOutput("");
        std::size_t begin = out.find("] 数据") + 2;
        return out.substr(begin, out.find('\n', begin) - begin);
    }

    fs::path root_;
};

TEST_F(DataFolderSearch, WorkingFolderData) {
    PutData(root_ / "work" / "data");
    EXPECT_EQ(DataLine(), "数据已加载：data（词牌 2 个 / 体 27 个）");
}

TEST_F(DataFolderSearch, ProgramFolderWinsOverWorkingFolder) {
    PutData(root_ / "work" / "data");
    PutData(root_ / "bin" / "data");
    EXPECT_EQ(DataLine(), "数据已加载：" + (root_ / "bin").string() + "/data（词牌 2 个 / 体 27 个）");
}

TEST_F(DataFolderSearch, AboveTheProgramFolder) {
    PutData(root_ / "data");
    EXPECT_EQ(DataLine(), "数据已加载：" + (root_ / "bin").string() + "/../data（词牌 2 个 / 体 27 个）");
}

TEST_F(DataFolderSearch, CipaiFolderDoesNotQualifyAndNothingFoundFallsBack) {
    fs::create_directories(root_ / "bin" / "data" / "cipai.json");
    EXPECT_EQ(DataLine(), "数据加载失败：" + (root_ / "bin").string() + "/data");
}

// ---------------------------------------------------------------------------
// The request loop
// ---------------------------------------------------------------------------

class Loop : public ::testing::Test {
protected:
    Server server{kTestUi, {"0", kData, kWebRoot, "--no-browser"}};
    int port() const { return server.port(); }
};

TEST_F(Loop, EveryReplyCarriesTheFixedHeader) {
    std::string reply = Get(port(), "/api/ci/ping");
    EXPECT_EQ(reply.substr(0, reply.find("\r\n\r\n") + 4),
              "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                  std::to_string(BodyOf(reply).size()) +
                  "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n");
}

// Kept on purpose: a reply depends on the path alone, so every method gets what GET gets.
TEST_F(Loop, AnyMethodIsServedAlike) {
    std::string get = Get(port(), "/api/ci/ping");
    for (const char* method : {"POST", "PUT", "HEAD", "BREW"})
        EXPECT_EQ(Exchange(port(), std::string(method) + " /api/ci/ping HTTP/1.1\r\n\r\n"), get) << method;
}

TEST_F(Loop, RequestsAreLoggedWithControlBytesShown) {
    Get(port(), "/api/ci/ping?x=1");
    Exchange(port(), "GET /x\r\n\r\n");
    Exchange(port(), "GET /a\x1b[31m HTTP/1.1\r\n\r\n");
    const std::string& out = server.WaitForOutput("[req] GET /a\\x1B[31m\n");
    EXPECT_NE(out.find("[req] GET /api/ci/ping?x=1\n[req]  \n[req] GET /a\\x1B[31m\n"), std::string::npos);
}

TEST_F(Loop, OverLongHeaderOrBodyClosesWithoutReply) {
    const std::string requests[] = {
        "GET / HTTP/1.1\r\nX: " + std::string(262144, 'a'),
        "POST /api/ci/verify HTTP/1.1\r\nContent-Length: 2000000\r\n\r\n{}",
    };
    for (const std::string& request : requests) EXPECT_EQ(Exchange(port(), request), "");
    EXPECT_EQ(server.WaitForOutput("[req]", 200).find("[req]"), std::string::npos);
    EXPECT_NE(Get(port(), "/api/ci/ping"), "");
}

TEST_F(Loop, BodyArrivingAfterTheHeaderIsWaitedFor) {
    int fd = Connect(port());
    SendAll(fd, "POST /api/ci/match HTTP/1.1\r\ncontent-length: 13\r\n\r\n{\"te");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    SendAll(fd, "xt\":null}");
    std::string reply = ReadToEnd(fd);
    close(fd);
    EXPECT_NE(BodyOf(reply).find("\"code\":0"), std::string::npos) << reply;
}

// Kept on purpose: a spelling other than the two that clients send is not read, and no body is waited for.
TEST_F(Loop, UnrecognisedOrNegativeLengthServesWhatCameWithTheHeader) {
    for (const char* header : {"CONTENT-LENGTH: 12", "Content-Length: -1"}) {
        int fd = Connect(port());
        SendAll(fd, std::string("POST /api/ci/match HTTP/1.1\r\n") + header + "\r\n\r\n");
        std::string reply = ReadToEnd(fd, 3000);  // answered at once, long before any time-out
        close(fd);
        EXPECT_EQ(reply, JsonReply(R"({"code":400,"message":"need text"})")) << header;
    }
}

TEST_F(Loop, ALengthInTheTargetIsNoLength) {
    int fd = Connect(port());
    SendAll(fd, "GET /api/ci/ping?Content-Length:999999 HTTP/1.1\r\n\r\n");
    const std::string reply = ReadToEnd(fd, 3000);  // answered at once, long before any time-out
    close(fd);
    EXPECT_EQ(reply, Get(port(), "/api/ci/ping"));
}

// A page of another site, or one whose name is rebound to this machine,
// cannot make the browser post to the program; the interface's own requests
// and clients that send neither field are served.
TEST_F(Loop, RequestsOfOtherSitesAreRefused) {
    const std::string own = "http://127.0.0.1:" + std::to_string(port());
    const std::string json = "{\"text\":\"明月几时有\"}";
    const std::string find = "POST /api/ci/find HTTP/1.1\r\nContent-Length: " + std::to_string(json.size()) +
                             "\r\nContent-Type: text/plain\r\n";
    const std::string body = "\r\n" + json;
    const std::string refusedOrigin = Reply("403 Forbidden", "text/plain; charset=utf-8", "foreign origin");
    const std::string refusedHost = Reply("403 Forbidden", "text/plain; charset=utf-8", "foreign host");
    const std::string served = Exchange(port(), find + body);
    ASSERT_NE(served.find("\"found\":true"), std::string::npos) << served;
    EXPECT_EQ(Exchange(port(), find + "Host: 127.0.0.1:" + std::to_string(port()) + "\r\nOrigin: " + own + "\r\n" + body),
              served);
    EXPECT_EQ(Exchange(port(), find + "Origin: http://evil.example\r\n" + body), refusedOrigin);
    EXPECT_EQ(Exchange(port(), find + "Host: evil.example\r\n" + body), refusedHost);
    EXPECT_EQ(Exchange(port(), "GET / HTTP/1.1\r\nHost: evil.example:" + std::to_string(port()) + "\r\n\r\n"),
              refusedHost);
}

TEST_F(Loop, OnlyTheFirstOfTwoRequestsOnOneConnectionIsServed) {
    std::string reply = Exchange(port(), "GET /api/ci/ping HTTP/1.1\r\n\r\nGET /disk.txt HTTP/1.1\r\n\r\n");
    EXPECT_EQ(reply, Get(port(), "/api/ci/ping"));
}

// Every open connection takes a descriptor of the test too.
void RaiseDescriptorLimit() {
    rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// Held connections cost the others nothing: a ping is answered while they
// are still held, neither answered nor closed at their time-out. (A time
// bound would say the same only on an idle machine.)
bool StillHeld(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 0;
}

bool AllStillHeld(const std::vector<int>& fds) { return std::all_of(fds.begin(), fds.end(), StillHeld); }

TEST_F(Loop, SilentAndTricklingClientsHoldNobodyUp) {
    std::vector<int> silent;
    for (int i = 0; i < 20; ++i) silent.push_back(Connect(port()));
    int slow = Connect(port());
    std::thread trickle([slow] {
        const std::string request = "GET /api/ci/ping HTTP/1.1\r\nX-Padding: " + std::string(100, 'a');
        for (char c : request) {
            if (send(slow, &c, 1, MSG_NOSIGNAL) != 1) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NE(Get(port(), "/api/ci/ping"), "");
    EXPECT_TRUE(AllStillHeld(silent));
    // Each is closed without a reply once its own time-out has passed.
    for (int fd : silent) {
        EXPECT_EQ(ReadToEnd(fd, 7000), "");
        close(fd);
    }
    shutdown(slow, SHUT_RDWR);
    trickle.join();
    close(slow);
}

// The time-out is one of progress: a request whose bytes keep coming, each
// piece well within the time-out of the last, is served however long it
// takes as a whole.
TEST_F(Loop, ARequestThatKeepsComingIsServedPastTheTimeOut) {
    int fd = Connect(port());
    for (const char* piece : {"GET /api/ci/ping HTTP/1.1\r\n", "X-A: 1\r\n", "X-B: 2\r\n", "X-C: 3\r\n"}) {
        SendAll(fd, piece);
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    }
    SendAll(fd, "\r\n");
    const std::string reply = ReadToEnd(fd, 3000);
    close(fd);
    EXPECT_EQ(reply, Get(port(), "/api/ci/ping"));
}

TEST_F(Loop, AThousandIdleConnectionsHoldNobodyUp) {
    RaiseDescriptorLimit();
    std::vector<int> idle;
    for (int i = 0; i < 1000; ++i) idle.push_back(Connect(port()));
    EXPECT_NE(Get(port(), "/api/ci/ping"), "");
    EXPECT_TRUE(AllStillHeld(idle));
    for (int fd : idle) close(fd);
}

std::size_t ResidentKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6));
    }
    return 0;
}

// Many connections each holding a large request that never ends: once they
// hold as much as the program allows, further large requests are refused at
// once while small ones are still served, and when they are gone the memory
// goes back to the system.
TEST_F(Loop, LargeRequestsPastTheMemoryBudgetAreRefusedAtOnce) {
    RaiseDescriptorLimit();
    const std::size_t before = ResidentKib(server.pid());
    // 1,200 of 60 KiB are more than the budget; a refused one has sent
    // little enough that the program reads it off and its reply arrives.
    const std::string large = "GET / HTTP/1.1\r\nX: " + std::string(60 * 1024, 'a');
    std::vector<int> holders;
    for (int i = 0; i < 1200; ++i) {
        holders.push_back(Connect(port()));
        SendAll(holders.back(), large);
    }
    EXPECT_NE(Get(port(), "/api/ci/ping"), "");
    // The refused ones have their reply; the others are still held.
    EXPECT_TRUE(std::any_of(holders.begin(), holders.end(), StillHeld));

    const std::string busy = JsonReply(R"({"code":400,"message":"server busy"})");
    int refused = 0;
    for (int fd : holders) {
        std::string reply;
        ReadFor(fd, reply, 0);
        if (reply.empty()) continue;
        ++refused;
        EXPECT_EQ(ReadToEnd(fd, 1000), busy.substr(reply.size())) << reply;
    }
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, 1200);

    for (int fd : holders) close(fd);
    EXPECT_NE(Get(port(), "/api/ci/ping"), "");
#if !defined(QORV_ADDRESS_SANITIZER)
    // A sanitized program keeps freed memory in quarantine and never gives it back.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    EXPECT_LT(ResidentKib(server.pid()), before + 16 * 1024);
#else
    (void)before;
#endif
}

// A web root with a large file, for a client that never takes its reply.
class LargeFile : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = NewTempFolder("large");
        std::ofstream(root_ / "big.bin") << std::string(kSize, 'x');
    }
    void TearDown() override { fs::remove_all(root_); }
    static constexpr std::size_t kSize = 8 << 20;
    fs::path root_;
};

TEST_F(LargeFile, AReplyNotTakenHoldsNobodyUpAndIsGivenUpAtItsTimeOut) {
    Server s(kNoUi, {"0", kData, root_.string(), "--no-browser"});
    int reader = socket(AF_INET, SOCK_STREAM, 0);
    int small = 1024;
    setsockopt(reader, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(s.port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(reader, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    SendAll(reader, "GET /big.bin HTTP/1.1\r\n\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // Held up behind the reader, the ping would wait for the reader's 5 s
    // time-out at least.
    Clock::time_point start = Clock::now();
    EXPECT_NE(Get(s.port(), "/api/ci/ping"), "");
    EXPECT_LT(MsSince(start), 5000);
    // The time-out runs from the last bytes the system took for the reader:
    // with so small a buffer it takes a few more now and then, ever more
    // rarely, for some seconds after the request.
    std::this_thread::sleep_for(std::chrono::milliseconds(20000));
    EXPECT_LT(ReadToEnd(reader, 3000).size(), kSize);  // cut off, not waited for
    close(reader);
}

TEST_F(Loop, MalformedRequestsNeverEndTheProgram) {
    const std::string requests[] = {
        std::string("\0\xff garbage\r\n\r\n", 14),
        "\r\n\r\n",
        "GET\r\n\r\n",
        "GET  HTTP/1.1\r\n\r\n",
        "POST /api/ci/verify HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n",
        "POST /api/ci/find HTTP/1.1\r\nContent-Length: 9\r\n\r\n{\"text\":[",
        "GET /api/ci/yun?ch=%&table=%zz&group=-99999999999 HTTP/1.1\r\n\r\n",
        "POST /api/ci/shi HTTP/1.1\r\nContent-Length: 4000\r\n\r\n" + std::string(2000, '[') +
            std::string(2000, ']'),
    };
    for (const std::string& request : requests) Exchange(port(), request);
    EXPECT_TRUE(server.Alive());
    EXPECT_NE(BodyOf(Get(port(), "/api/ci/ping")).find("\"engine\":\"ready\""), std::string::npos);
}

// ---------------------------------------------------------------------------
// Routing and static files
// ---------------------------------------------------------------------------

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(Loop, ApiPathsThatNameNoOperation) {
    const std::string noSuchApi =
        Reply("404 Not Found", "application/json; charset=utf-8", R"({"code":404,"message":"no such api"})");
    EXPECT_EQ(Get(port(), "/api/ci/unknown"), noSuchApi);
    EXPECT_EQ(Get(port(), "/api/"), noSuchApi);
    EXPECT_EQ(Get(port(), "/api/ci/ping/"), noSuchApi);
}

TEST_F(Loop, CompiledInFilesByPath) {
    const std::string ui = kFixtures + "/ui";
    const struct {
        const char* target;
        std::string file;
        const char* type;
    } cases[] = {
        {"/", ui + "/index.html", "text/html; charset=utf-8"},
        {"/index.html", ui + "/index.html", "text/html; charset=utf-8"},
        {"/static/index.html", ui + "/index.html", "text/html; charset=utf-8"},
        {"/index.html?v=2", ui + "/index.html", "text/html; charset=utf-8"},
        {"/assets/app-1a2b.js", ui + "/assets/app-1a2b.js", "application/javascript; charset=utf-8"},
        {"/static/assets/app-1a2b.css", ui + "/assets/app-1a2b.css", "text/css; charset=utf-8"},
        {"/favicon.svg", ui + "/favicon.svg", "image/svg+xml"},
        {"/og.png", ui + "/og.png", "image/png"},
        {"/empty.txt", ui + "/empty.txt", "application/octet-stream"},
    };
    for (const auto& c : cases) EXPECT_EQ(Get(port(), c.target), Reply("200 OK", c.type, FileText(c.file))) << c.target;
}

TEST_F(Loop, FilesMissingFromTheProgramComeFromTheWebRoot) {
    const std::string disk = FileText(kWebRoot + "/disk.txt");
    EXPECT_EQ(Get(port(), "/disk.txt"), Reply("200 OK", "application/octet-stream", disk));
    EXPECT_EQ(Get(port(), "/static/disk.txt"), Reply("200 OK", "application/octet-stream", disk));
}

TEST_F(Loop, NotFoundPage) {
    const struct {
        std::string request;
        std::string shownName;
    } cases[] = {
        {"GET /api HTTP/1.1\r\n\r\n", "/api"},
        {"GET /API/ci/ping HTTP/1.1\r\n\r\n", "/API/ci/ping"},
        {"GET /Index.html HTTP/1.1\r\n\r\n", "/Index.html"},
        {"GET /favicon.ico HTTP/1.1\r\n\r\n", "/favicon.ico"},
        {"GET /blank.txt HTTP/1.1\r\n\r\n", "/blank.txt"},  // empty file on disk
        {"GET /a%20b.js HTTP/1.1\r\n\r\n", "/a%20b.js"},
        {"GET /<b>'x'&\" HTTP/1.1\r\n\r\n", "/&lt;b&gt;&#39;x&#39;&amp;&quot;"},
        {"GET /x\r\n\r\n", ""},
        // Never outside the web root, and the disk is not asked.
        {"GET /../secret.txt HTTP/1.1\r\n\r\n", "/../secret.txt"},
        {"GET /static/../secret.txt HTTP/1.1\r\n\r\n", "/static/../secret.txt"},
        {"GET /static/..\\secret.txt HTTP/1.1\r\n\r\n", "/static/..\\secret.txt"},
        {"GET /.../secret.txt HTTP/1.1\r\n\r\n", "/.../secret.txt"},
        {"GET _secret.txt HTTP/1.1\r\n\r\n", "_secret.txt"},
        // Bytes that are no UTF-8 are not sent under "charset=utf-8".
        {"GET /\xff\xfe HTTP/1.1\r\n\r\n", "/\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        std::string reply = Exchange(port(), c.request);
        EXPECT_EQ(reply.substr(0, reply.find("\r\n")), "HTTP/1.1 404 Not Found") << c.request;
        EXPECT_NE(reply.find("<h1>找不到：<b>" + c.shownName + "</b></h1>"), std::string::npos) << c.request;
        EXPECT_EQ(reply.find("outside"), std::string::npos);
        EXPECT_EQ(reply.find("beside"), std::string::npos);
    }
}

TEST(StaticFiles, WithoutCompiledInFilesThePageComesFromTheWebRoot) {
    Server s(kNoUi, {"0", kData, kWebRoot, "--no-browser"});
    EXPECT_EQ(Get(s.port(), "/"), Reply("200 OK", kHtml, FileText(kWebRoot + "/index.html")));
}

TEST_F(LargeFile, LinksLeadingOutOfTheWebRootAreNotFollowed) {
    const fs::path web = root_ / "web";
    fs::create_directories(web / "sub");
    std::ofstream(web / "sub" / "mine.txt") << "mine";
    fs::create_symlink("../big.bin", web / "out.bin");
    fs::create_symlink(root_, web / "up");
    fs::create_symlink("sub/mine.txt", web / "alias.txt");
    fs::create_directory_symlink(web, root_ / "web-link");
    // The web root may itself be reached through a link.
    Server s(kNoUi, {"0", kData, (root_ / "web-link").string(), "--no-browser"});
    for (const char* target : {"/out.bin", "/up/big.bin", "/static/up/big.bin"}) {
        const std::string reply = Get(s.port(), target);
        EXPECT_EQ(reply.substr(0, reply.find("\r\n")), "HTTP/1.1 404 Not Found") << target;
        EXPECT_NE(reply.find(std::string("<h1>找不到：<b>") + target + "</b></h1>"), std::string::npos) << target;
    }
    EXPECT_EQ(Get(s.port(), "/alias.txt"), Reply("200 OK", "application/octet-stream", "mine"));
}

// A file of the web root swapped for a link to a file outside it, and back,
// while it is requested: what is served is checked once opened, so the link
// is never followed out, however the swap falls between check and open.
TEST_F(LargeFile, AFileSwappedForALinkOutIsNeverServedFromOutside) {
    const fs::path web = root_ / "web";
    fs::create_directories(web);
    std::ofstream(root_ / "secret.txt") << "outside";
    Server s(kNoUi, {"0", kData, web.string(), "--no-browser"});
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop) {
            std::ofstream(web / "swap.plain") << "inside";
            fs::remove(web / "swap.link");
            fs::create_symlink(root_ / "secret.txt", web / "swap.link");
            fs::rename(web / "swap.link", web / "swap.txt");
            fs::rename(web / "swap.plain", web / "swap.txt");
        }
    });
    int inside = 0, outside = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string body = BodyOf(Get(s.port(), "/swap.txt"));
        inside += body == "inside";
        outside += body == "outside";
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 0);  // the swap did take place while it was served
}

// ---------------------------------------------------------------------------
// The console
// ---------------------------------------------------------------------------

TEST(Console, APipeNobodyReadsHoldsNothingUp) {
    Server s(kTestUi, {"0", kData, kWebRoot, "--no-browser"});
    // From here on nobody reads the console until the end: its pipe fills
    // after a few hundred lines.
    const std::string target = "/api/ci/ping?" + std::string(70000, 'x');
    for (int i = 0; i < 400; ++i) ASSERT_NE(BodyOf(Get(s.port(), target)), "") << i;

    const std::string& out = s.WaitForOutput(" 行记录\n", 5000);
    const std::size_t notice = out.find("[!!] 控制台一时写不进，略去了 ");
    ASSERT_NE(notice, std::string::npos) << out.substr(out.size() - 500);
    EXPECT_GT(std::stoi(out.substr(notice + std::string("[!!] 控制台一时写不进，略去了 ").size())), 0);
    // Each request line shows method and target cut to 300 bytes.
    const std::string line = "[req] GET /api/ci/ping?" + std::string(300 - 17, 'x') + "…\n";
    std::size_t lines = 0;
    for (std::size_t at = out.find("[req]"); at != std::string::npos; at = out.find("[req]", at + 1)) {
        EXPECT_EQ(out.compare(at, line.size(), line), 0) << out.substr(at, 400);
        ++lines;
    }
    EXPECT_GT(lines, 0u);
    EXPECT_LT(lines, 400u);
}

}  // namespace
