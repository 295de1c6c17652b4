// Tone check and score of one body against a reduced text.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "ci_check_fixture.h"

namespace {

using ci::Body;

std::string repeated(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

struct ScoreCase {
    const char* name;
    Body body;
    std::string chars;
    std::string tones;
    int credit;
    std::string errorChars;
    std::string ruChars;
};

void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }

class ScoreTest : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(ScoreTest, CreditErrorsAndEnteringToneCharacters) {
    const ScoreCase& c = GetParam();
    const auto result = ciFixture().buildBodyResult(c.body, inputOf(c.chars, c.tones));
    EXPECT_EQ(result.credit, c.credit);
    EXPECT_EQ(result.errorChars, c.errorChars);
    EXPECT_EQ(result.ruChars, c.ruChars);
    EXPECT_EQ(result.index, -1);
}

// Tone codes: 0 unknown, 1 oblique, 2 level, 5 both (词林正韵); 6 level,
// 7 oblique, 8 both (fallback readings). Rules: 1 oblique, 2 level, 3/4 free.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreTest,
    ::testing::Values(
        ScoreCase{"AllPass", bodyOf({sentence(4, {2, 2, 1, 1})}), "东风水起", "2211", 100, "", ""},
        ScoreCase{"NonePass", bodyOf({sentence(2, {1, 1})}), "东风", "22", 0, "东风", ""},
        ScoreCase{"ThirtyTwoOfThirtyThreeIs97", bodyOf({sentence(33, std::vector<std::uint8_t>(33, 2))}),
                  repeated("东", 32) + "水", repeated("2", 32) + "1", 97, "水", ""},
        ScoreCase{"TwoOfThreeIs66", bodyOf({sentence(3, {2, 2, 2})}), "东风水", "221", 66, "水", ""},
        ScoreCase{"EnteringToneLetThroughAtLevelOnly", bodyOf({sentence(2, {2, 1})}), "竹竹", "11", 100, "",
                  "竹"},
        ScoreCase{"FallbackObliqueFailsAtLevel", bodyOf({sentence(1, {2})}), "蓬", "7", 0, "蓬", ""},
        ScoreCase{"FallbackLevelFailsAtOblique", bodyOf({sentence(2, {1, 2})}), "蓬蓬", "66", 50, "蓬", ""},
        ScoreCase{"UnknownAndBothNeverFail", bodyOf({sentence(6, {1, 2, 1, 2, 1, 2})}), "甲乙思看丙丁", "005588",
                  100, "", ""},
        ScoreCase{"FreePositionsNeitherFailNorScore", bodyOf({sentence(3, {3, 4, 2})}), "水起水", "111", 0, "水",
                  ""},
        ScoreCase{"OtherRuleCodesPassWithoutCounting", bodyOf({sentence(2, {2, 9})}), "东风", "22", 200, "", ""},
        ScoreCase{"ShortRuleListReadsAsCodeZero", bodyOf({sentence(3, {2})}), "东水水", "211", 300, "", ""},
        ScoreCase{"MissingInputPasses", bodyOf({sentence(2, {2, 2}), sentence(2, {1, 1})}), "东", "2", 100, "",
                  ""},
        ScoreCase{"NoSentences", bodyOf({}), "东", "2", 0, "", ""},
        ScoreCase{"OnlyFreePositions", bodyOf({sentence(2, {3, 4, 2})}), "水起", "11", 0, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BodyCheck, EarlyReturnLeavesNoDetailsAndNoRhymeAnalysis) {
    const auto result = ciFixture().buildBodyResult(bodyOf({sentence(2, {3, 4, 2})}), inputOf("东东", "22"));
    EXPECT_TRUE(result.sentenceDetails.empty());
    EXPECT_TRUE(result.dups.empty());
    EXPECT_TRUE(result.rhymeFeet.empty());
    EXPECT_TRUE(result.rhymeSegs.empty());
    EXPECT_TRUE(result.rhymeOk);
    EXPECT_EQ(result.rhymeSummary, "");
}

TEST(BodyCheck, ErrorsAreListedPerSentenceAndInTextOrder) {
    const Body body = bodyOf({sentence(3, {1, 2, 1}), sentence(2, {2, 2})});
    const auto result = ciFixture().buildBodyResult(body, inputOf("东风红水起", "22211"));
    ASSERT_EQ(result.sentenceDetails.size(), 2u);
    EXPECT_EQ(result.sentenceDetails[0].errPos, (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(result.sentenceDetails[0].errChars, (std::vector<std::string>{"东", "红"}));
    EXPECT_EQ(result.sentenceDetails[1].errPos, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(result.errorChars, "东红水起");
}

TEST(BodyCheck, SentenceDetailsShowRulesTonesAndFeet) {
    Body body = bodyOf({sentence(3, {2, 1, 3, 2}), sentence(2, {2, 2})});
    body.sentences[0].tip = "可押平韵";
    const auto result = ciFixture().buildBodyResult(body, inputOf("东思看风红", "25522"));
    ASSERT_EQ(result.sentenceDetails.size(), 2u);
    const auto& first = result.sentenceDetails[0];
    EXPECT_EQ(first.text, "东思看");
    EXPECT_EQ(first.ruleStr, "○●◎");
    EXPECT_EQ(first.actualStr, "○●●");
    EXPECT_EQ(first.yunType, 2);
    EXPECT_EQ(first.yunTypeName, "平韵");
    EXPECT_EQ(first.footChar, "看");
    EXPECT_EQ(first.yunHits, (std::vector<std::string>{"--第七部[平声：十三元(半)十四寒十五删一先]",
                                                      "--第七部[仄声：上声十三阮(半)十四旱十五潸十六铣、"
                                                      "去声十四愿(半)十五翰十六谏十七霰]"}));
    EXPECT_EQ(first.tip, "可押平韵");
    // A sentence without a rhyme type has its foot character but no rhyme lines.
    const auto& second = result.sentenceDetails[1];
    EXPECT_EQ(second.footChar, "红");
    EXPECT_EQ(second.yunType, 0);
    EXPECT_EQ(second.yunTypeName, "");
    EXPECT_TRUE(second.yunHits.empty());
}

TEST(BodyCheck, InputShorterThanBody) {
    const Body body = bodyOf({sentence(3, {2, 2, 2, 2}), sentence(2, {1, 1, 1})});
    const auto result = ciFixture().buildBodyResult(body, inputOf("东风", "22"));
    ASSERT_EQ(result.sentenceDetails.size(), 2u);
    const auto& partial = result.sentenceDetails[0];
    EXPECT_EQ(partial.text, "东风");
    EXPECT_EQ(partial.actualStr, "○○无");
    EXPECT_EQ(partial.footChar, "");
    EXPECT_TRUE(partial.yunHits.empty());
    const auto& beyond = result.sentenceDetails[1];
    EXPECT_EQ(beyond.text, "");
    EXPECT_EQ(beyond.ruleStr, "●●");
    EXPECT_EQ(beyond.actualStr, "无无");
    EXPECT_EQ(beyond.footChar, "");
    EXPECT_EQ(result.credit, 100);
}

TEST(BodyCheck, InputLongerThanBodyIsCutAtTheBodysEnd) {
    const auto result = ciFixture().buildBodyResult(bodyOf({sentence(2, {2, 2})}), inputOf("东风东风", "2222"));
    ASSERT_EQ(result.sentenceDetails.size(), 1u);
    EXPECT_EQ(result.sentenceDetails[0].text, "东风");
    EXPECT_TRUE(result.dups.empty());
}

TEST(BodyCheck, RepeatedCharactersCountOnEveryPosition) {
    const Body body = bodyOf({sentence(3, {3, 2, 2}), sentence(2, {4, 1})});
    const auto result = ciFixture().buildBodyResult(body, inputOf("东风东水东", "22211"));
    EXPECT_EQ(result.dups, (std::map<std::string, std::int32_t>{{"东", 3}}));
}

TEST(BodyCheck, EmptySentencesKeepTheInputPosition) {
    const Body body = bodyOf({sentence(0, {5}), sentence(-1, {2}), sentence(2, {2, 2, 2})});
    const auto result = ciFixture().buildBodyResult(body, inputOf("东风", "22"));
    ASSERT_EQ(result.sentenceDetails.size(), 3u);
    const auto& empty = result.sentenceDetails[0];
    EXPECT_EQ(empty.yunType, 5);
    EXPECT_EQ(empty.yunTypeName, "韵");
    EXPECT_EQ(empty.text, "");
    EXPECT_EQ(empty.ruleStr, "");
    EXPECT_EQ(empty.footChar, "");
    EXPECT_EQ(result.sentenceDetails[1].yunType, 0);
    EXPECT_EQ(result.sentenceDetails[2].text, "东风");
    EXPECT_EQ(result.sentenceDetails[2].footChar, "风");
}

TEST(BodyCheck, EndsWithTheRhymeAnalysis) {
    const Body body = bodyOf({sentence(2, {2, 2, 2}), sentence(2, {2, 2, 2})});
    const auto result = ciFixture().buildBodyResult(body, inputOf("江东春风", "2222"));
    ASSERT_EQ(result.rhymeFeet.size(), 2u);
    EXPECT_EQ(result.sentenceDetails[1].yunBu, "第一部");
    EXPECT_EQ(result.rhymeSummary, "全篇用韵：第一部[平声：一东二冬]");
}

}  // namespace
