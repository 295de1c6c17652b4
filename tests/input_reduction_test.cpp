// Reduction of a ci text to its Chinese characters, each with the tone code
// of the source that decides it: 词林正韵 first, then Middle Chinese
// spellings, then modern readings.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ci_engine.h"
#include "ci_engine_internal.h"
#include "engine_test_support.h"

namespace {

// 词林正韵: 东 level; 同 in two level groups; 动 in an oblique and an
// entering-tone group; 看 in both halves of part 7; 竹 entering tone only.
// Missing from it: 甲 (oblique spelling, level modern reading), 乙 (a level
// and an oblique spelling), 丙 (modern readings of both tones), 丁 (level
// modern reading), 戊 (no reading at all).
const ci::Engine& readingsEngine() {
    static const std::unique_ptr<ci::Engine> engine = [] {
        enginetest::DataDir dir;
        dir.writeRequired();
        dir.write("yun_cilin.json",
                  enginetest::groupsJson({{0, "东 同"}, {1, "动"}, {2, "同"}, {12, "看"}, {13, "看"}, {28, "竹 动"}},
                                         33));
        dir.write("fanqie.json", R"({"items": [{"id": 1, "soundLevel": "a"}, {"id": 2, "soundLevel": "c"}]})");
        dir.write("fantoqie.json", R"({"items": [{"zitou": "甲", "fanqieId": 2}, {"zitou": "乙", "fanqieId": 1},
                                                 {"zitou": "乙", "fanqieId": 2}]})");
        dir.write("hanzi.json", R"({"items": [{"char": "甲", "level": 1}, {"char": "丙", "level": 1},
                                              {"char": "丙", "level": 4}, {"char": "丁", "level": 2}]})");
        auto loaded = std::make_unique<ci::Engine>();
        if (!loaded->load(dir.path())) ADD_FAILURE() << "the readings folder did not load";
        return loaded;
    }();
    return *engine;
}

struct ReductionCase {
    const char* name;
    std::string text;
    std::string chars;  // the kept characters, concatenated
    std::string tones;  // one tone code digit per kept character
    std::string yunBothChars;
    std::string pinBothChars;
    std::string unknowWords;
};

void PrintTo(const ReductionCase& c, std::ostream* os) { *os << c.name; }

std::string tonesOf(const ci::InputInfo& info) {
    std::string out;
    for (std::uint8_t t : info.charTones) out += static_cast<char>('0' + t);
    return out;
}

class ReductionTest : public ::testing::TestWithParam<ReductionCase> {};

TEST_P(ReductionTest, KeepsChineseCharactersWithTheirToneCodes) {
    const ReductionCase& c = GetParam();
    ci::InputInfo info;
    std::string yunBoth, pinBoth, unknown;
    readingsEngine().parseInputData(c.text, info, yunBoth, pinBoth, unknown);
    EXPECT_EQ(info.chars, ci::utf8_split(c.chars));
    EXPECT_EQ(info.hanziCount, static_cast<std::int32_t>(info.chars.size()));
    EXPECT_EQ(tonesOf(info), c.tones);
    EXPECT_EQ(yunBoth, c.yunBothChars);
    EXPECT_EQ(pinBoth, c.pinBothChars);
    EXPECT_EQ(unknown, c.unknowWords);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReductionTest,
    ::testing::Values(
        ReductionCase{"CilinDecidesFirst", "东同动看竹", "东同动看竹", "22151", "看", "", ""},
        ReductionCase{"PunctuationAndLatinTakeNoPosition", "东动abc，\r\n看 7。竹", "东动看竹", "2151", "看", "",
                      ""},
        // U+3FFF, U+3007, U+F900, U+20000, é, a stray continuation byte and a
        // truncated lead byte drop out; U+4000 and U+9FFF stay.
        ReductionCase{"OnlyU4000ToU9FFFCount",
                      "\xE3\xBF\xBF\xE4\x80\x80\xE3\x80\x87\xEF\xA4\x80\xF0\xA0\x80\x80\xC3\xA9\x80\xE9\xBF\xBF\xE4",
                      "\xE4\x80\x80\xE9\xBF\xBF", "00", "", "", "\xE4\x80\x80\xE9\xBF\xBF"},
        ReductionCase{"MiddleChineseBeforeModern", "甲乙", "甲乙", "78", "", "乙", "甲乙"},
        ReductionCase{"ModernWhenNoSpelling", "丙丁", "丙丁", "86", "", "丙", "丙丁"},
        ReductionCase{"NoReadingIsStillKept", "戊东", "戊东", "02", "", "", "戊"},
        ReductionCase{"RepeatsAreListedEachTime", "看戊看戊戊", "看戊看戊戊", "50500", "看看", "", "戊戊戊"},
        ReductionCase{"EmptyText", "", "", "", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Reduction, ReplacesTheInputButOnlyAppendsToTheCharacterLists) {
    ci::InputInfo info{3, {"东", "东", "东"}, {2, 2, 2}};
    std::string yunBoth = "看", pinBoth = "丙", unknown = "戊";
    readingsEngine().parseInputData("丙看", info, yunBoth, pinBoth, unknown);
    EXPECT_EQ(info.hanziCount, 2);
    EXPECT_EQ(info.chars, (std::vector<std::string>{"丙", "看"}));
    EXPECT_EQ(tonesOf(info), "85");
    EXPECT_EQ(yunBoth, "看看");
    EXPECT_EQ(pinBoth, "丙丙");
    EXPECT_EQ(unknown, "戊丙");
}

}  // namespace
