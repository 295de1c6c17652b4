// Level and oblique readings outside the rhyme books: modern tones from
// hanzi.json and Middle Chinese spellings through the reading chain. Every
// case is asked of the engine (answering from its index) and of the plain
// table scan, which must agree.
#include <string>

#include "ci_engine_lookup.h"
#include "engine_test_support.h"

namespace {

using enginetest::DataDir;
using enginetest::fixtureDir;
using enginetest::loadQuietly;

class Readings : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DataDir dir;
        dir.writeRequired();
        dir.write("hanzi.json", R"({"items": [
            {"char": "阴", "level": 1}, {"char": "阳", "level": 2}, {"char": "上", "level": 3},
            {"char": "去", "level": 4}, {"char": "零", "level": 0}, {"char": "五", "level": 5},
            {"char": "多", "level": 1}, {"char": "多", "level": 4},
            {"char": "双", "level": 2}, {"char": "双", "level": 1},
            {"char": "", "level": 3}]})");
        dir.write("fanqie.json", R"({"items": [
            {"id": 1, "soundLevel": "a"}, {"id": 2, "soundLevel": "b"}, {"id": 3, "soundLevel": ""},
            {"id": 4, "soundLevel": "a"}, {"id": 4, "soundLevel": "c"}, {"id": 5, "soundLevel": "c"}]})");
        dir.write("fantoqie.json", R"({"items": [
            {"zitou": "平", "fanqieId": 1}, {"zitou": "仄", "fanqieId": 2},
            {"zitou": "兼", "fanqieId": 1}, {"zitou": "兼", "fanqieId": 2},
            {"zitou": "空", "fanqieId": 3}, {"zitou": "悬", "fanqieId": 99},
            {"zitou": "半", "fanqieId": 99}, {"zitou": "半", "fanqieId": 1},
            {"zitou": "重", "fanqieId": 4},
            {"zitou": "子", "fanqieId": 5}, {"zitou": "丑", "fanqieId": 1}, {"zitou": "巳", "fanqieId": 2},
            {"zitou": "卯", "fanqieId": 99},
            {"zitou": "丙", "fanqieId": 1}, {"zitou": "丁", "fanqieId": 2},
            {"zitou": "己", "fanqieId": 1}, {"zitou": "庚", "fanqieId": 2},
            {"zitou": "", "fanqieId": 2}]})");
        dir.write("hanzifj.json", R"({"items": [
            {"char": "丑", "zitouId": 7}, {"char": "子", "zitouId": 7}, {"char": "寅", "zitouId": 7},
            {"char": "子", "zitouId": 8}, {"char": "辰", "zitouId": 9}, {"char": "巳", "zitouId": 9},
            {"char": "辰", "zitouId": 7}, {"char": "卯", "zitouId": 7}]})");
        dir.write("renamemap.json", R"({"items": [{"chr": "甲", "fanti": "乙"}, {"chr": "乙", "fanti": "丁"}]})");
        dir.write("fanjian.json", R"({"items": [
            {"jianti": "乙", "fanti": "丙"}, {"jianti": "戊", "fanti": "己"}, {"jianti": "戊", "fanti": "庚"}]})");
        engine = new ci::Engine;
        ASSERT_TRUE(engine->load(dir.path()));
    }
    static void TearDownTestSuite() { delete engine; }

    static ci::Engine* engine;
};

ci::Engine* Readings::engine = nullptr;

TEST_F(Readings, ModernTonesOneAndTwoAreLevel) {
    const std::pair<const char*, const char*> cases[] = {
        {"阴", "P "}, {"阳", "P "}, {"上", "Z "}, {"去", "Z "},
        {"零", "Z "}, {"五", "Z "},  // bytes that are no level tone count as oblique
        {"多", "F "}, {"双", "P "},  // every row of a character counts
        {"丫", ""},   {"", "Z "},    // the empty text matches only an empty character
        {"阴阳", ""},
    };
    for (const auto& [ch, verdict] : cases) {
        EXPECT_EQ(engine->hanziYun(ch), verdict) << ch;
        EXPECT_EQ(ci::plain::hanziYun(*engine, ch), verdict) << ch;
    }
}

TEST_F(Readings, MiddleChineseFollowsTheReadingChain) {
    struct Case {
        const char* ch;
        const char* verdict;
        const char* why;
    };
    const Case cases[] = {
        {"平", "P ", "a spelling with sound level a"},
        {"仄", "Z ", "any other sound level"},
        {"兼", "F ", "spellings of both kinds"},
        {"空", "Z ", "an empty sound level is oblique"},
        {"悬", "", "a spelling id that no spelling carries"},
        {"半", "P ", "a dangling id is skipped"},
        {"重", "P ", "two spellings with one id: the first counts"},
        {"子", "Z ", "its own spellings win over its head's"},
        {"寅", "F ", "no spellings of its own: those of every head sharing its id"},
        {"辰", "Z ", "the first head row of a character gives its id"},
        {"卯", "", "its own spelling, though dangling, still shuts out its head's"},
        {"甲", "P ", "renamed, then its traditional form"},
        {"乙", "Z ", "renamed once, never again"},
        {"戊", "P ", "the first traditional form"},
        {"", "Z ", "the empty text matches only empty keys"},
        {"丫", "", "no row anywhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ch) + ": " + c.why);
        EXPECT_EQ(engine->zhongGuYun(c.ch), c.verdict);
        EXPECT_EQ(ci::plain::zhongGuYun(*engine, c.ch), c.verdict);
    }
}

TEST(DebugCharYun, PutsEverySourceOnOneLine) {
    ci::Engine e;
    ASSERT_TRUE(loadQuietly(e, fixtureDir("basic")));
    const std::pair<const char*, const char*> cases[] = {
        {"东", "词林:0, [平] 中古:P  拼音:无 (东)"},
        {"旧", "词林:23, [仄] 中古:Z  拼音:无 (旧)"},
        {"胜", "词林:20,21, [平仄冲突] 中古:无 拼音:F  (胜)"},
        {"她", "词林:未收 中古:无 拼音:P  (她)"},
        {"绿", "词林:28, [仄] 中古:无 拼音:无 [入声] (绿)"},
    };
    for (const auto& [ch, line] : cases) EXPECT_EQ(e.debugCharYun(ch), line);

    const std::string longText(300, 'x');
    const std::string line = e.debugCharYun(longText);
    EXPECT_EQ(line, "词林:未收 中古:无 拼音:无 (" + std::string(253, 'x'));
}

}  // namespace
