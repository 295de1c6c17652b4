// Tune names, rhyme-book lookups and the regulated-verse answers drawn from
// both books.
#include <cstdint>
#include <string>
#include <vector>

#include "ci_engine_internal.h"
#include "engine_test_support.h"

namespace {

using enginetest::DataDir;
using enginetest::groupsJson;

// ---- tune names ----

ci::Body body(const std::string& title, const std::string& subtitle) {
    ci::Body b;
    b.title = title;
    b.subtitle = subtitle;
    return b;
}

class FindByName : public testing::Test {
protected:
    FindByName() {
        engine.names = {
            {"甲调", "甲别", {{"甲又", "甲再"}}},
            {"乙调", "", {{"共名", "乙又"}}},
            {"甲调", "共名", {}},
            {"孤调", "孤别", {}},  // no body carries this title
        };
        engine.bodies = {body("甲调", "甲一"), body("乙调", "乙一"), body("丙调", "丙一"), body("甲调", "甲二")};
    }

    std::vector<std::string> subtitlesFound(const std::string& name, std::vector<const ci::Body*>& out, bool& found) {
        found = engine.findByName(name, out);
        std::vector<std::string> subtitles;
        for (const ci::Body* b : out) subtitles.push_back(b->subtitle);
        return subtitles;
    }

    ci::Engine engine;
};

TEST_F(FindByName, ResolvesTitlesOtherNamesAndAliasesToBodies) {
    struct Case {
        const char* name;
        std::vector<std::string> subtitles;
    };
    const Case cases[] = {
        {"甲调", {"甲一", "甲二"}},            // title; two entries of one title give its bodies once
        {"甲别", {"甲一", "甲二"}},            // other name
        {"甲又", {"甲一", "甲二"}},            // alias title
        {"乙又", {"乙一"}},                   // alias other
        {"共名", {"乙一", "甲一", "甲二"}},     // titles in the order first matched
        {"", {"乙一"}},                       // the empty name matches empty fields
        {"丙调", {}},                         // a body title that no name entry leads to
        {"孤别", {}},                         // an entry whose title no body carries
        {"甲", {}},                           // whole texts only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const ci::Body*> out;
        bool found = false;
        EXPECT_EQ(subtitlesFound(c.name, out, found), c.subtitles);
        EXPECT_EQ(found, !c.subtitles.empty());
    }
}

TEST_F(FindByName, PointsIntoTheBodyTableAndKeepsWhatTheListHeld) {
    std::vector<const ci::Body*> out = {&engine.bodies[2]};
    bool found = false;
    EXPECT_EQ(subtitlesFound("无此调", out, found), std::vector<std::string>{"丙一"});
    EXPECT_TRUE(found);
    EXPECT_EQ(subtitlesFound("乙调", out, found), (std::vector<std::string>{"丙一", "乙一"}));
    EXPECT_EQ(out[1], &engine.bodies[1]);
}

// ---- rhyme books ----

// Both books with a few characters placed in chosen groups: 33 groups of
// 词林正韵 and 106 of 平水韵.
class RhymeBooks : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DataDir dir;
        dir.writeRequired();
        dir.write("yun_cilin.json", groupsJson({{0, "东 中"},
                                                {1, "中 冻"},
                                                {2, "江 窗 双"},
                                                {3, "甲"},
                                                {4, "多 佳"},
                                                {8, "佳"},
                                                {12, "多"},
                                                {16, "歌[a]哥[x"},
                                                {27, "感"},
                                                {28, "甲"},
                                                {30, "入"}},
                                               33, {{0, "東 中"}, {5, "體"}}));
        dir.write("yun_pingshui.json",
                  groupsJson({{0, "东 乙 双"}, {1, "冬"}, {15, "先"}, {30, "董"}, {40, "江"}, {89, "乙"}}, 106,
                             {{5, "體"}}));
        engine = new ci::Engine;
        ASSERT_TRUE(engine->load(dir.path()));
    }
    static void TearDownTestSuite() { delete engine; }

    static std::vector<std::int32_t> ci(const std::string& text) {
        std::vector<std::int32_t> out{99};
        const bool found = engine->findCiValue(text, out);
        EXPECT_EQ(found, !out.empty()) << text;
        return out;
    }
    static std::vector<std::int32_t> pingShui(const std::string& text) {
        std::vector<std::int32_t> out{99};
        const bool found = engine->findPingShuiValue(text, out);
        EXPECT_EQ(found, !out.empty()) << text;
        return out;
    }

    static ci::Engine* engine;
};

ci::Engine* RhymeBooks::engine = nullptr;

std::vector<std::int32_t> upTo(std::int32_t n) {
    std::vector<std::int32_t> all;
    for (std::int32_t i = 0; i < n; ++i) all.push_back(i);
    return all;
}

TEST(YunSearchable, DropsBlanksAndBracketedNotes) {
    const std::pair<const char*, const char*> cases[] = {
        {"东 同 童[僮]", "东同童"},
        {"东[a]同", "东同"},
        {"东[同", "东[同"},
        {"东[同]童[僮]", "东童"},
        {"东[同]童[", "东[同]童["},
        {"东[同]童]", "东[同]童]"},
        {"[x", "[x"},
        {"", ""},
        {"  ", ""},
        {"东[Ab]同[x]", "东同"},
        {"a[同]b", "a[同]b"},          // odd count of ASCII bytes from the bracket: kept
        {"\xE4[\x80同", "\xE4[\x80同"},  // a bracket inside a character's bytes is text
        {"东\xE4", "东\xE4"},           // truncated character at the end
    };
    for (const auto& [list, cleaned] : cases) EXPECT_EQ(ci::YunSearchable(list), cleaned) << list;
}

TEST_F(RhymeBooks, FindsEveryGroupHoldingAText) {
    struct Case {
        const char* text;
        std::vector<std::int32_t> cilin;
        std::vector<std::int32_t> pingShui;
    };
    const Case cases[] = {
        {"佳", {4, 8}, {}},
        {"中", {0, 1}, {}},
        {"體", {5}, {5}},           // traditional list only
        {"江", {2}, {40}},
        {"歌", {16}, {}},
        {"哥", {16}, {}},           // "[x" with no closing bracket stays, 哥 inside it
        {"a", {}, {}},              // the note [a] was dropped
        {"丫", {}, {}},
        {"东中", {0}, {}},          // a substring of the cleaned list
        {"中冻", {1}, {}},
        {"东乙", {}, {0}},
        {"東", {0}, {}},
        {"x", {16}, {}},
        {"\xE4", {0, 1, 4, 8}, {0, 89}},  // one byte: found inside any character that holds it
        {"", upTo(33), {}},         // the empty text: every 词林正韵 group, no 平水韵 group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ci(c.text), c.cilin);
        EXPECT_EQ(pingShui(c.text), c.pingShui);
    }
}

TEST_F(RhymeBooks, EnteringToneNeedsAGroupFrom28On) {
    const std::pair<const char*, bool> cases[] = {{"甲", true}, {"入", true}, {"感", false}, {"东", false}, {"丫", false}};
    for (const auto& [ch, ru] : cases) EXPECT_EQ(engine->wordIsRu(ch), ru) << ch;
}

std::vector<std::string> describe(const std::vector<ci::YunHit>& hits) {
    std::vector<std::string> lines;
    for (const ci::YunHit& h : hits) lines.push_back(h.table + "|" + std::to_string(h.group) + "|" + h.folder + "|" + h.label);
    return lines;
}

TEST_F(RhymeBooks, QueryListsCilinHitsBeforePingShuiHits) {
    struct Case {
        const char* ch;
        std::vector<std::string> hits;
    };
    const Case cases[] = {
        {"东", {"词林正韵|0|第一部|平声：一东二冬", "平水韵|0|一东|上平：一东"}},
        {"乙", {"平水韵|0|一东|上平：一东", "平水韵|89|一屋|入声：一屋"}},
        {"甲", {"词林正韵|3|第二部|仄声：上声三讲二十二养、去声三绛二十三漾", "词林正韵|28|第十五部|入声：一屋二沃"}},
        {"先", {"平水韵|15|一先|下平：一先"}},
        {"丫", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<ci::YunHit> hits(1);
        engine->queryYunChar(c.ch, hits);
        EXPECT_EQ(describe(hits), c.hits) << c.ch;
    }
}

TEST_F(RhymeBooks, FetchesOneGroupByBookAndIndex) {
    struct Case {
        const char* book;
        std::int32_t index;
        bool found;
        const char* hit;
        const char* simplified;
    };
    const Case cases[] = {
        {"pingshui", 89, true, "平水韵|89|一屋|入声：一屋", "乙"},
        {"pingshui", 30, true, "平水韵|30|一董|上声：一董", "董"},
        {"cilin", 28, true, "词林正韵|28|第十五部|入声：一屋二沃", "甲"},
        {"cilin", 16, true, "词林正韵|16|第九部|平声：五歌[独用]", "歌[a]哥[x"},  // raw list
        {"xyz", 0, true, "词林正韵|0|第一部|平声：一东二冬", "东 中"},
        {"cilin", -1, false, "", ""},
        {"cilin", 33, false, "", ""},
        {"pingshui", 106, false, "", ""},
        {"pingshui", -1, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.book) + " " + std::to_string(c.index));
        ci::YunHit hit{"old", -5, "old", "old"};
        std::string simplified = "old";
        std::string traditional = "old";
        EXPECT_EQ(engine->yunGroupOf(c.book, c.index, hit, simplified, traditional), c.found);
        if (c.found) {
            EXPECT_EQ(describe({hit}).at(0), c.hit);
            EXPECT_EQ(simplified, c.simplified);
        } else {
            EXPECT_EQ(describe({hit}).at(0), "old|-5|old|old");
            EXPECT_EQ(simplified + traditional, "oldold");
        }
    }
}

TEST_F(RhymeBooks, CountsTheGroupsOfABook) {
    EXPECT_EQ(engine->yunGroupCount("cilin"), 33);
    EXPECT_EQ(engine->yunGroupCount("pingshui"), 106);
    EXPECT_EQ(engine->yunGroupCount("Cilin"), 0);
    EXPECT_EQ(engine->yunGroupCount(""), 0);
}

TEST(PingShuiGroups, SectionsAndNamesFollowTheIndex) {
    DataDir dir;
    dir.writeRequired();
    dir.write("yun_pingshui.json", groupsJson({}, 108));
    ci::Engine e;
    ASSERT_TRUE(e.load(dir.path()));
    const std::pair<std::int32_t, const char*> labels[] = {
        {14, "上平：十五删"}, {29, "下平：十五咸"}, {58, "上声：二十九豏"}, {88, "去声：三十陷"},
        {104, "入声：十六枼"}, {106, "入声："}, {107, "入声："},
    };
    for (const auto& [index, label] : labels) {
        ci::YunHit hit;
        std::string s, t;
        ASSERT_TRUE(e.yunGroupOf("pingshui", index, hit, s, t));
        EXPECT_EQ(hit.label, label) << index;
    }
}

TEST_F(RhymeBooks, HitTextsNameTheCilinGroupsOfACharacter) {
    EXPECT_EQ(engine->yunHitTexts("东"), std::vector<std::string>{"--第一部[平声：一东二冬]"});
    EXPECT_EQ(engine->yunHitTexts("佳"),
              (std::vector<std::string>{"--第三部[平声：四支五微八齐十灰[半]]", "--第五部[平声：九佳(半)十灰(半)]"}));
    EXPECT_EQ(engine->yunHitTexts("先"), std::vector<std::string>{"--词林正韵未找见"});
}

// ---- regulated verse ----

TEST_F(RhymeBooks, ShiToneComesFromCilinAndFromPingShuiOnlyWithoutIt) {
    struct Case {
        const char* ch;
        bool ping;
        bool ze;
    };
    const Case cases[] = {
        {"东", true, false},   // 词林正韵 group 0
        {"中", true, true},    // groups 0 and 1
        {"入", false, true},   // entering tone
        {"甲", false, true},   // odd group and entering tone
        {"先", true, false},   // only 平水韵 group 15
        {"董", false, true},   // only 平水韵 group 30
        {"乙", true, true},    // 平水韵 groups 0 and 89
        {"江", true, false},   // 词林正韵 group 2 wins over 平水韵 group 40
        {"丫", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ch);
        bool ping = true;
        bool ze = true;
        EXPECT_EQ(engine->shiCharSign(c.ch, ping, ze), c.ping || c.ze);
        EXPECT_EQ(ping, c.ping);
        EXPECT_EQ(ze, c.ze);
    }
}

TEST_F(RhymeBooks, ShiRhymeNameIsTheFirstCilinPartElseThePingShuiGroup) {
    const std::pair<const char*, const char*> cases[] = {
        {"多", "第三部"}, {"冬", "二冬"}, {"乙", "一东"}, {"甲", "第二部"}, {"丫", ""},
    };
    for (const auto& [ch, name] : cases) EXPECT_EQ(engine->shiYunName(ch), name) << ch;
}

TEST_F(RhymeBooks, ShiRhymesShareACilinPartOrAPingShuiGroup) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"东", "冻", true},    // groups 0 and 1: both 第一部
        {"东", "窗", false},   // 第一部 and 第二部, no common 平水韵 group
        {"东", "双", true},    // 平水韵 一东
        {"甲", "江", true},    // 第二部 through group 3
        {"丫", "丫", false},   // no hits: rhymes with nothing, not even itself
        {"东", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine->shiSameYun(c.a, c.b), c.same) << c.a << " " << c.b;
        EXPECT_EQ(engine->shiSameYun(c.b, c.a), c.same) << c.b << " " << c.a;
    }
}

}  // namespace
