// The JSON API of the real program over HTTP, on a small data folder.
#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <fstream>

#include "server_harness.h"

namespace {

using namespace harness;

const std::string kTestUi = QORV_SERVER_TESTUI;
const std::string kData = QORV_FIXTURES "/server/data";
const std::string kWebRoot = QORV_FIXTURES "/server/webroot";
const std::string kNotLoaded = R"({"code":500,"message":"engine data not loaded"})";

// A text that fits the fixture's 十六字令 bodies (16 characters).
const std::string kShiliu = "天，休使圆蟾照客眠。人何在，桂影自婵娟。";

class Api : public ::testing::Test {
protected:
    Server server{kTestUi, {"0", kData, kWebRoot, "--no-browser"}};
    std::string Get(const std::string& target) { return BodyOf(harness::Get(server.port(), target)); }
    std::string Post(const std::string& target, const std::string& body) {
        return BodyOf(harness::Post(server.port(), target, body));
    }
};

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(Api, PingWithDataLoaded) {
    EXPECT_EQ(harness::Get(server.port(), "/api/ci/ping"),
              JsonReply(R"({"code":0,"message":"success","data":{"service":"qorv-server","version":"1.6.2",)"
                        R"("module":"ci","engine":"ready","bodies":27,"names":2,"loaded":true,"msg":"数据已加载：)" +
                        kData + R"(（词牌 2 个 / 体 27 个）"}})"));
}

TEST(ApiNotLoaded, EveryHandlerAnswersTheNotLoadedReply) {
    Server s(kTestUi, {"0", R"(C:\no "data")", kWebRoot, "--no-browser"});
    EXPECT_EQ(BodyOf(harness::Get(s.port(), "/api/ci/ping")),
              R"({"code":0,"message":"success","data":{"service":"qorv-server","version":"1.6.2",)"
              R"("module":"ci","engine":"no-data","bodies":0,"names":0,"loaded":false,)"
              R"("msg":"数据加载失败：C:\\no \"data\"",)"
              R"("warnings":["C:\\no \"data\"/cipai.json 无法读取（文件不存在或打不开）：数据无法加载"]}})");
    const char* targets[] = {"/api/ci/yun", "/api/ci/yun?ch=%E5%A4%A9", "/api/ci/search",
                             "/api/ci/search?name=x"};
    for (const char* target : targets) EXPECT_EQ(harness::Get(s.port(), target), JsonReply(kNotLoaded)) << target;
    for (const char* target : {"/api/ci/verify", "/api/ci/match", "/api/ci/shi", "/api/ci/find"}) {
        EXPECT_EQ(harness::Post(s.port(), target, ""), JsonReply(kNotLoaded)) << target;
        EXPECT_EQ(harness::Post(s.port(), target, R"({"title":"x","text":"y"})"), JsonReply(kNotLoaded)) << target;
    }
}

TEST_F(Api, BadInput) {
    const struct {
        const char* target;
        const char* body;
        const char* reply;
    } cases[] = {
        {"/api/ci/verify", "", R"({"code":400,"message":"need title & text"})"},
        {"/api/ci/verify", "[]", R"({"code":400,"message":"need title & text"})"},
        {"/api/ci/verify", R"("x")", R"({"code":400,"message":"need title & text"})"},
        {"/api/ci/verify", R"({"title":"十六字令"})", R"({"code":400,"message":"need title & text"})"},
        {"/api/ci/verify", R"({"title":1,"text":"x"})", R"({"code":400,"message":"need title & text"})"},
        {"/api/ci/match", "5", R"({"code":400,"message":"need text"})"},
        {"/api/ci/match", R"({"text":5})", R"({"code":400,"message":"need text"})"},
        {"/api/ci/shi", R"({"text":[]})", R"({"code":400,"message":"need text"})"},
        {"/api/ci/shi", "{", R"({"code":400,"message":"need text"})"},
        {"/api/ci/find", R"({"title":"x"})", R"({"code":400,"message":"need text"})"},
        {"/api/ci/find", R"({"text":{}})", R"({"code":400,"message":"need text"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(Post(c.target, c.body), c.reply) << c.target << " " << c.body;
    EXPECT_EQ(Get("/api/ci/search"), R"({"code":400,"message":"need name"})");
    EXPECT_EQ(Get("/api/ci/search?name="), R"({"code":400,"message":"need name"})");
    EXPECT_EQ(Get("/api/ci/search?table=x"), R"({"code":400,"message":"need name"})");
}

// ---------------------------------------------------------------------------
// Rhyme lookup and tune search
// ---------------------------------------------------------------------------

TEST_F(Api, RhymeLookupModes) {
    const struct {
        const char* query;
        const char* reply;
    } cases[] = {
        {"", R"({"code":0,"data":{"tables":[{"count":33,"key":"cilin","name":"词林正韵"},)"
             R"({"count":106,"key":"pingshui","name":"平水韵"}]}})"},
        {"?ch=%E5%A4%A9",
         R"({"code":0,"data":{"ch":"天","hits":[{"folder":"第七部","group":12,)"
         R"("label":"平声：十三元(半)十四寒十五删一先","table":"词林正韵"},)"
         R"({"folder":"一先","group":15,"label":"下平：一先","table":"平水韵"}]}})"},
        {"?ch=a%00b", R"({"code":0,"data":{"ch":"a","hits":[]}})"},
        {"?table=pingshui&group=15",
         R"({"code":0,"data":{"folder":"一先","group":15,"label":"下平：一先",)"
         R"("simplified":"天年眠娟圆鞭","table":"平水韵","traditional":"天年眠娟圓鞭"}})"},
        {"?ch=&table=cilin&group=28",
         R"({"code":0,"data":{"folder":"第十五部","group":28,"label":"入声：一屋二沃",)"
         R"("simplified":"竹 一","table":"词林正韵","traditional":"竹 一"}})"},
        {"?table=xyz",
         R"({"code":0,"data":{"folder":"第一部","group":0,"label":"平声：一东二冬",)"
         R"("simplified":"东 同 中 风","table":"词林正韵","traditional":"東 同 中 風"}})"},
        {"?table=pingshui&group=106", R"({"code":404,"data":null,"message":"group not found"})"},
        {"?table=cilin&group=-1", R"({"code":404,"data":null,"message":"group not found"})"},
        {"?table=cilin&group=4294967296", R"({"code":404,"data":null,"message":"group not found"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(Get(std::string("/api/ci/yun") + c.query), c.reply) << c.query;
}

TEST_F(Api, TuneSearchWritesBodiesWithSentencesAndRhymeGroups) {
    const std::string found =
        R"({"code":0,"data":{"bodies":[{"author":"佚名","number":7,"sentences":[)"
        R"({"rules":[2,2],"text":"天山","tip":"前\"引\""},{"rules":[2,2],"text":"东风","tip":"","yun":2},)"
        R"({"rules":[1],"text":"","tip":""}],"subtitle":"甲","title":"试调","yunGroups":[)"
        R"({"feet":[2],"no":1,"pian":1,"tone":"平韵"},{"feet":[],"no":2,"pian":2,"tone":""}]},)"
        R"({"author":"","number":0,"sentences":[],"subtitle":"乙","title":"试调","yunGroups":[]}],)"
        R"("found":true,"name":")";
    EXPECT_EQ(Get("/api/ci/search?name=%E8%AF%95%E8%B0%83"), found + R"(试调"}})");
    EXPECT_EQ(Get("/api/ci/search?xname=%E5%88%AB%E5%90%8D"), found + R"(别名"}})");
    EXPECT_EQ(Get("/api/ci/search?name=nothing"),
              R"({"code":0,"data":{"bodies":[],"found":false,"name":"nothing"}})");
}

// ---------------------------------------------------------------------------
// Ci checks
// ---------------------------------------------------------------------------

TEST_F(Api, VerifyOfAnUnknownTune) {
    EXPECT_EQ(Post("/api/ci/verify", R"({"title":"无此调","text":"天"})"),
              R"({"code":0,"data":{"bodies":[],"found":false,"head":{"aliases":[],"other":"","title":"",)"
              R"("totalBodies":0},"pinBothChars":"","title":"","unknowWords":"","yunBothChars":""},)"
              R"("message":"未找到指定的词牌名"})");
}

TEST_F(Api, VerifyListsAtMostTwentyBodiesEachWithSentencesAndRhymeGroups) {
    const std::string reply = Post("/api/ci/verify", R"({"title":"苍梧谣","text":")" + kShiliu + "\"}");
    EXPECT_EQ(reply.rfind(R"({"code":0,"data":{"bodies":[{"credit":)", 0), 0u) << reply;
    EXPECT_EQ(Count(reply, R"({"credit":)"), 20u);
    EXPECT_EQ(Count(reply, R"(,"sentences":[{"rules":)"), 20u);
    EXPECT_EQ(Count(reply, R"(,"yunGroups":[{"feet":[1,2,4],"no":1,"pian":1,"tone":"平韵"}]})"), 20u);
    EXPECT_NE(reply.find(R"("head":{"aliases":["归字谣"],"other":"苍梧谣","title":"十六字令","totalBodies":25})"),
              std::string::npos);
    EXPECT_NE(reply.find(R"("found":true)"), std::string::npos);
    EXPECT_TRUE(EndsWith(reply, R"(,"message":""})")) << reply;
    EXPECT_EQ(Post("/api/ci/verify", R"({"title":"苍梧谣","ruOK":false,"text":")" + kShiliu + "\"}"), reply);
}

TEST_F(Api, MatchBodiesHaveNoSentencesOrRhymeGroups) {
    const std::string reply = Post("/api/ci/match", R"({"text":")" + kShiliu + "\"}");
    EXPECT_EQ(reply.rfind(R"({"code":0,"data":{"bodies":[{"credit":)", 0), 0u) << reply;
    EXPECT_EQ(Count(reply, R"({"credit":)"), 5u);
    EXPECT_EQ(reply.find(R"("sentences")"), std::string::npos);
    EXPECT_EQ(reply.find(R"("yunGroups")"), std::string::npos);
    EXPECT_EQ(Count(reply, R"(,"subtitle":")"), 5u);

    const std::string empty = Post("/api/ci/match", R"({"text":""})");
    EXPECT_NE(empty.find(R"({"code":0,"data":{"bodies":[],"found":false,)"), std::string::npos) << empty;
    EXPECT_NE(empty.find(R"("message":"输入为空"})"), std::string::npos) << empty;
}

// ---------------------------------------------------------------------------
// Shi check and tune finder
// ---------------------------------------------------------------------------

TEST_F(Api, ShiCheckThatStopsEarly) {
    const std::string reply = Post("/api/ci/shi", R"({"text":"天年眠娟圆鞭，东同中风"})");
    EXPECT_EQ(reply.rfind(R"({"code":0,"data":{"formatTitle":"","hit":0,"lineCount":0,"lines":[],"message":")", 0),
              0u)
        << reply;
    EXPECT_NE(reply.find(R"(","notes":[],"ok":false,"ran":false,"rhymeSummary":"","total":0,"typeName":"",)"
                         R"("yan":0},"message":""})"),
              std::string::npos)
        << reply;
}

TEST_F(Api, ShiCheckThatRuns) {
    const std::string reply = Post("/api/ci/shi", R"({"text":"东同中风天，天年眠娟圆。东同中风天，天年眠娟圆。"})");
    EXPECT_NE(reply.find(R"("ran":true)"), std::string::npos) << reply;
    EXPECT_NE(reply.find(R"("lines":[{"match":[)"), std::string::npos) << reply;
    EXPECT_EQ(reply.find(R"("match":[true)"), std::string::npos);
    EXPECT_TRUE(EndsWith(reply, R"(,"message":""})")) << reply;
}

TEST_F(Api, FindWithoutChineseCharacters) {
    EXPECT_EQ(Post("/api/ci/find", R"({"text":"，。!?"})"),
              R"({"code":0,"data":{"candidates":[],"dropNeeded":false,"found":false,"input":[],)"
              R"("inputSentences":0,"pinBothChars":"","totalMatched":0,"unknowWords":"","yunBothChars":""},)"
              R"("message":"没有可识别的汉字"})");
}

TEST_F(Api, FindTakesEachOptionByItsKind) {
    const struct {
        const char* options;
        std::size_t candidates;
    } cases[] = {
        {"", 25},                  // limit 30
        {R"(,"limit":5.9)", 5},
        {R"(,"limit":"5")", 25},   // a string is no whole number: the default stays
        {R"(,"limit":null)", 25},  // null reads as 0, which means 30
        {R"(,"limit":2,"allowFill":0)", 2},
        {R"(,"zhiMin":17)", 0},
        {R"(,"zhiMin":true,"zhiMax":16.5)", 25},
        {R"(,"juMin":5)", 0},
        {R"(,"densMode":2,"densMin":76)", 0},
        {R"(,"densMode":2,"densMin":75,"densMax":75.0)", 25},
    };
    const std::string text = "天，休使圆蟾照客眠";
    for (const auto& c : cases) {
        const std::string reply = Post("/api/ci/find", R"({"text":")" + text + "\"" + c.options + "}");
        EXPECT_EQ(Count(reply, R"({"author":)"), c.candidates) << c.options << "\n" << reply;
    }
}

TEST_F(Api, FindCandidateWithSlotsAndRatio) {
    const std::string reply = Post("/api/ci/find", R"({"text":"天，休使圆蟾照客眠","limit":1})");
    EXPECT_EQ(reply.rfind(R"({"code":0,"data":{"candidates":[{"author":"蔡伸","common":false,"fillChars":8,)"
                          R"("myChars":8,"needFill":2,"placed":2,"placedChars":8,"ratio":50.0,"sentenceNum":4,)"
                          R"("slots":[{"actualStr":")",
                          0),
              0u)
        << reply;
    EXPECT_NE(reply.find(R"({"actualStr":"","example":"人何在","inputIndex":-1,"num":3,"ruleStr":")"),
              std::string::npos)
        << reply;
    EXPECT_NE(reply.find(R"("input":[{"actualStr":")"), std::string::npos);
    EXPECT_NE(reply.find(R"(,"text":"天"},{"actualStr":")"), std::string::npos);
    EXPECT_NE(reply.find(R"("found":true,)"), std::string::npos);
    EXPECT_NE(reply.find(R"("inputSentences":2,)"), std::string::npos);
    EXPECT_NE(reply.find(R"("totalMatched":25,)"), std::string::npos);
    EXPECT_TRUE(EndsWith(reply, R"(,"message":""})")) << reply;
}

// ---------------------------------------------------------------------------
// Replies stay valid JSON and bounded, whatever the request and the data
// ---------------------------------------------------------------------------

// True when text is UTF-8 as a strict reader takes it (no surrogates, no
// overlong forms), by the C library's converter.
bool IsUtf8(const std::string& text) {
    iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
    std::string in = text;
    std::string out(text.size() * 4 + 4, '\0');
    char* inPtr = &in[0];
    char* outPtr = &out[0];
    std::size_t inLeft = in.size(), outLeft = out.size();
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    return ok;
}

TEST_F(Api, TextThatIsNotUtf8IsEchoedAsReplacementCharacters) {
    const std::string kReplacement = "\xEF\xBF\xBD";
    const struct {
        const char* what;
        std::string text;  // inside the JSON string of the request
    } texts[] = {
        {"byte 0xFF", "天\xFF休"},
        {"lone surrogate escaped", "天\\udc00休"},
        {"lone surrogate as bytes", "天\xED\xB0\x80休"},
    };
    for (const auto& t : texts) {
        const std::string requests[][2] = {
            {"/api/ci/verify", R"({"title":")" + t.text + R"(","text":")" + t.text + "\"}"},
            {"/api/ci/match", R"({"text":")" + t.text + "\"}"},
            {"/api/ci/shi", R"({"text":")" + t.text + "\"}"},
            {"/api/ci/find", R"({"text":")" + t.text + "\"}"},
        };
        for (const auto& r : requests) {
            const std::string reply = Post(r[0], r[1]);
            EXPECT_EQ(reply.rfind(R"({"code":0,)", 0), 0u) << t.what << " " << r[0] << "\n" << reply;
            EXPECT_TRUE(IsUtf8(reply)) << t.what << " " << r[0] << "\n" << reply;
        }
        // The tune finder echoes the lines it was given.
        EXPECT_NE(Post("/api/ci/find", requests[3][1]).find("天" + kReplacement), std::string::npos) << t.what;
    }
}

// A data folder whose one sentence claims more characters than any text has.
class AbsurdSentenceLength : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = NewTempFolder("absurd");
        std::filesystem::copy(kData, dir_);
        std::ifstream in(kData + "/cipai.json");
        std::string cipai((std::istreambuf_iterator<char>(in)), {});
        const std::string first = "\"num\": 1,";
        ASSERT_NE(cipai.find(first), std::string::npos);
        cipai.replace(cipai.find(first), first.size(), "\"num\": 2147483647,");
        std::ofstream(dir_ + "/cipai.json") << cipai;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_;
};

TEST_F(AbsurdSentenceLength, EveryReplyIsPromptAndNoLargerThanTheData) {
    Server s(kTestUi, {"0", dir_, kWebRoot, "--no-browser"});
    const std::string replies[] = {
        harness::Get(s.port(), "/api/ci/search?name=%E5%8D%81%E5%85%AD%E5%AD%97%E4%BB%A4"),
        harness::Post(s.port(), "/api/ci/verify", R"({"title":"十六字令","text":")" + kShiliu + "\"}"),
        harness::Post(s.port(), "/api/ci/match", R"({"text":")" + kShiliu + "\"}"),
        harness::Post(s.port(), "/api/ci/find", R"({"text":"天，休使圆蟾照客眠"})"),
    };
    for (const std::string& reply : replies) {
        EXPECT_EQ(BodyOf(reply).rfind(R"({"code":0,)", 0), 0u) << reply.substr(0, 300);
        EXPECT_LT(reply.size(), 100000u);
    }
    // The sentence shows the rules it has.
    EXPECT_NE(BodyOf(replies[0]).find(R"({"rules":[2,2],"text":"天","tip":""})"), std::string::npos);
}

}  // namespace
