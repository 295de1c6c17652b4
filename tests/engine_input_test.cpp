// Reducing a ci text to its Chinese characters with a tone code each.
#include <cstdint>
#include <string>
#include <vector>

#include "engine_test_support.h"

namespace {

using enginetest::DataDir;
using enginetest::groupsJson;

// 词林正韵 groups, plus fallback readings for characters outside it.
class ParseInput : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DataDir dir;
        dir.writeRequired();
        dir.write("yun_cilin.json", groupsJson({{0, "东 中 明 清 风"}, {1, "中 月"}, {2, "䀀"}, {3, "鿿"}, {28, "绿"},
                                                {30, "入 十"}, {12, "十"}},
                                               33));
        dir.write("hanzi.json", R"({"items": [
            {"char": "甲", "level": 1}, {"char": "乙", "level": 1}, {"char": "乙", "level": 4},
            {"char": "丙", "level": 4}]})");
        dir.write("fanqie.json", R"({"items": [{"id": 1, "soundLevel": "c"}, {"id": 2, "soundLevel": "a"}]})");
        dir.write("fantoqie.json", R"({"items": [{"zitou": "甲", "fanqieId": 1}, {"zitou": "丁", "fanqieId": 2}]})");
        engine = new ci::Engine;
        ASSERT_TRUE(engine->load(dir.path()));
    }
    static void TearDownTestSuite() { delete engine; }

    struct Reduced {
        ci::InputInfo info;
        std::string yunBoth = "y:";
        std::string pinBoth = "p:";
        std::string unknown = "u:";
    };
    static Reduced reduce(const std::string& text) {
        Reduced r;
        r.info.hanziCount = 99;
        r.info.chars = {"旧"};
        r.info.charTones = {9};
        engine->parseInputData(text, r.info, r.yunBoth, r.pinBoth, r.unknown);
        EXPECT_EQ(r.info.chars.size(), static_cast<std::size_t>(r.info.hanziCount));
        EXPECT_EQ(r.info.charTones.size(), r.info.chars.size());
        return r;
    }

    static ci::Engine* engine;
};

ci::Engine* ParseInput::engine = nullptr;

TEST_F(ParseInput, KeepsOnlyThreeByteCharactersFromU4000ToU9FFF) {
    struct Case {
        std::string text;
        std::vector<std::string> chars;
    };
    const Case cases[] = {
        {"明月abc，清风", {"明", "月", "清", "风"}},
        {"abc 123, .!？", {}},
        {"", {}},
        {"\u3007\u3400\u3fff\uf900\U00020000䀀鿿", {"䀀", "鿿"}},  // 〇, Ext. A below U+4000, compatibility, Ext. B
        {"\xE4" "ab东", {"\xE4" "ab", "东"}},                       // lead byte decides, not what follows it
        {"东\xE4\xB8", {"东"}},                                     // truncated character dropped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reduce(c.text).info.chars, c.chars) << c.text;
    }
}

TEST_F(ParseInput, GivesEachCharacterItsToneCodeAndSource) {
    struct Case {
        const char* ch;
        std::uint8_t tone;
        const char* yunBoth;
        const char* pinBoth;
        const char* unknown;
    };
    const Case cases[] = {
        {"东", 2, "y:", "p:", "u:"},       // level group only
        {"月", 1, "y:", "p:", "u:"},       // oblique group
        {"绿", 1, "y:", "p:", "u:"},       // entering-tone group
        {"入", 1, "y:", "p:", "u:"},
        {"中", 5, "y:中", "p:", "u:"},     // level and oblique groups
        {"十", 5, "y:十", "p:", "u:"},     // level group and entering tone
        {"甲", 7, "y:", "p:", "u:甲"},     // Middle Chinese oblique wins over modern level
        {"丁", 6, "y:", "p:", "u:丁"},     // Middle Chinese level
        {"乙", 8, "y:", "p:乙", "u:乙"},   // no Middle Chinese: modern, both tones
        {"丙", 7, "y:", "p:", "u:丙"},     // modern oblique
        {"丫", 0, "y:", "p:", "u:丫"},     // no reading anywhere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ch);
        const Reduced r = reduce(c.ch);
        EXPECT_EQ(r.info.charTones, std::vector<std::uint8_t>{c.tone});
        EXPECT_EQ(r.yunBoth, c.yunBoth);
        EXPECT_EQ(r.pinBoth, c.pinBoth);
        EXPECT_EQ(r.unknown, c.unknown);
    }
}

TEST_F(ParseInput, ListsEveryOccurrenceInTextOrder) {
    const Reduced r = reduce("丫中，丫乙丫中");
    EXPECT_EQ(r.info.charTones, (std::vector<std::uint8_t>{0, 5, 0, 8, 0, 5}));
    EXPECT_EQ(r.unknown, "u:丫丫乙丫");
    EXPECT_EQ(r.yunBoth, "y:中中");
    EXPECT_EQ(r.pinBoth, "p:乙");
}

TEST_F(ParseInput, EmptyTextLeavesTheStringsAsTheyWere) {
    const Reduced r = reduce("，。abc");
    EXPECT_EQ(r.info.hanziCount, 0);
    EXPECT_EQ(r.yunBoth + r.pinBoth + r.unknown, "y:p:u:");
}

}  // namespace
