// Rhyme analysis of a checked body: feet, segments, judging, bad feet and
// the summary line.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ci_check_fixture.h"

namespace {

using BodyResult = ci::VerifyResult::BodyResult;

// One sentence of the checked body: its rhyme-type code, the text's
// character on its last position, and the example poem's line.
struct Line {
    std::int32_t code;
    std::string foot;
    std::string example = "";
};

BodyResult analyzed(const std::vector<Line>& lines, const std::vector<ci::BodyYunGroup>& groups = {}) {
    ci::Body body;
    BodyResult result;
    for (const Line& line : lines) {
        body.sentences.push_back(sentence(1, {2, static_cast<std::uint8_t>(line.code)}, line.example));
        BodyResult::SentenceDetail detail;
        detail.yunType = line.code;
        detail.footChar = line.foot;
        result.sentenceDetails.push_back(detail);
    }
    body.yunGroups = groups;
    ciFixture().analyzeRhyme(result, body);
    return result;
}

// type|bu|buLabel|feet|top|judged|consistent
std::vector<std::string> segmentsOf(const BodyResult& result) {
    std::vector<std::string> out;
    for (const auto& s : result.rhymeSegs) {
        out.push_back(s.type + "|" + s.bu + "|" + s.buLabel + "|" + std::to_string(s.feet) + "|" +
                      std::to_string(s.top) + "|" + (s.judged ? "judged" : "-") + "|" +
                      (s.consistent ? "consistent" : "-"));
    }
    return out;
}

// sent:seg:ch, with "!" after a bad foot
std::vector<std::string> feetOf(const BodyResult& result) {
    std::vector<std::string> out;
    for (const auto& f : result.rhymeFeet) {
        out.push_back(std::to_string(f.sent) + ":" + std::to_string(f.seg) + ":" + f.ch + (f.bad ? "!" : ""));
    }
    return out;
}

const std::string kPart1Level = "第一部[平声：一东二冬]";
const std::string kPart1Oblique = "第一部[仄声：上声一董二肿、去声一送二宋]";
const std::string kPart3Level = "第三部[平声：四支五微八齐十灰[半]]";
const std::string kPart7Level = "第七部[平声：十三元(半)十四寒十五删一先]";

struct RhymeCase {
    const char* name;
    std::vector<Line> lines;
    std::vector<std::string> segments;
    std::vector<std::string> feet;
    std::string summary;
    std::string badChars;
};

void PrintTo(const RhymeCase& c, std::ostream* os) { *os << c.name; }

class RhymeTest : public ::testing::TestWithParam<RhymeCase> {};

TEST_P(RhymeTest, SegmentsFeetAndSummary) {
    const RhymeCase& c = GetParam();
    const BodyResult result = analyzed(c.lines);
    EXPECT_EQ(segmentsOf(result), c.segments);
    EXPECT_EQ(feetOf(result), c.feet);
    EXPECT_EQ(result.rhymeSummary, c.summary);
    EXPECT_EQ(result.rhymeBadChars, c.badChars);
    EXPECT_EQ(result.rhymeOk, c.badChars.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RhymeTest,
    ::testing::Values(
        RhymeCase{"SharedPart",
                  {{2, "东"}, {0, "水"}, {2, "风"}},
                  {"平韵|第一部|" + kPart1Level + "|2|1|judged|consistent"},
                  {"0:0:东", "2:0:风"},
                  "全篇用韵：" + kPart1Level,
                  ""},
        RhymeCase{"LabelOfTheFirstFootHoldingThePart",
                  {{2, "还"}, {2, "山"}},
                  {"平韵|第七部|" + kPart3Level + "|2|1|judged|consistent"},
                  {"0:0:还", "1:0:山"},
                  "全篇用韵：" + kPart3Level,
                  ""},
        RhymeCase{"TwoSharedParts",
                  {{2, "还"}, {2, "还"}},
                  {"平韵|第三部|" + kPart3Level + "|2|2|judged|consistent"},
                  {"0:0:还", "1:0:还"},
                  "全篇用韵：" + kPart3Level,
                  ""},
        RhymeCase{"PingShuiFallback",
                  {{2, "魂"}, {2, "言"}},
                  {"平韵|平水韵·十三元|平水韵·十三元|2|1|judged|consistent"},
                  {"0:0:魂", "1:0:言"},
                  "全篇用韵：平水韵「十三元」同一韵（词林正韵拆半，按平水韵算同一韵）",
                  ""},
        RhymeCase{"PingShuiGroupWithoutName",
                  {{1, "梦"}, {1, "浪"}},
                  {"仄韵|||2|1|judged|consistent"},
                  {"0:0:梦", "1:0:浪"},
                  "全篇用韵：平水韵同一韵",
                  ""},
        RhymeCase{"ExampleTextFallback",
                  {{2, "东", "春风，"}, {2, "山", "落日天ab。"}},
                  {"平韵|||2|0|judged|consistent"},
                  {"0:0:东", "1:0:山"},
                  "全篇用韵：与例词用韵一致：东（第一部）、山（第七部）",
                  ""},
        RhymeCase{"BadFootAmongThree",
                  {{2, "东", "东"}, {2, "风", "风"}, {2, "山", "红"}},
                  {"平韵|||3|0|judged|-"},
                  {"0:0:东", "1:0:风", "2:0:山!"},
                  "用韵不一致：东（第一部）、风（第一部）、山（第七部）；不同韵：山",
                  "山"},
        RhymeCase{"NothingSharedMakesEveryFootBad",
                  {{2, "东"}, {2, "瑶"}},
                  {"平韵|||2|0|judged|-"},
                  {"0:0:东!", "1:0:瑶!"},
                  "用韵不一致：东（第一部）、瑶（）；不同韵：东瑶",
                  "东瑶"},
        RhymeCase{"FootSharingOnlyAPingShuiGroupIsNotBad",
                  {{2, "魂"}, {2, "言"}, {2, "山"}},
                  {"平韵|||3|0|judged|-"},
                  {"0:0:魂", "1:0:言", "2:0:山"},
                  "全篇用韵：魂（第六部）、言（第七部）、山（第七部）",
                  ""},
        RhymeCase{"ChangeOfRhymeOpensASegment",
                  {{2, "东"}, {2, "风"}, {7, "山"}, {2, "天"}, {2, "年"}},
                  {"平韵|第一部|" + kPart1Level + "|2|1|judged|consistent", "换韵|||1|0|-|consistent",
                   "平韵|第七部|" + kPart7Level + "|2|1|judged|consistent"},
                  {"0:0:东", "1:0:风", "2:1:山", "3:2:天", "4:2:年"},
                  "韵脚分 3 段：" + kPart1Level + " ／ （未定） ／ " + kPart7Level,
                  ""},
        RhymeCase{"LevelThenOblique",
                  {{2, "东"}, {2, "风"}, {1, "动"}, {1, "送"}},
                  {"平韵|第一部|" + kPart1Level + "|2|1|judged|consistent",
                   "仄韵|第一部|" + kPart1Oblique + "|2|1|judged|consistent"},
                  {"0:0:东", "1:0:风", "2:1:动", "3:1:送"},
                  "韵脚分 2 段：" + kPart1Level + " ／ " + kPart1Oblique,
                  ""},
        RhymeCase{"UntypedSegmentTakesTheFirstTone",
                  {{3, "东"}, {2, "风"}},
                  {"平韵|第一部|" + kPart1Level + "|2|1|judged|consistent"},
                  {"0:0:东", "1:0:风"},
                  "全篇用韵：" + kPart1Level,
                  ""},
        RhymeCase{"OtherRhymeTypesStayInTheSegment",
                  {{2, "东"}, {3, "风"}, {2, "红"}},
                  {"平韵|第一部|" + kPart1Level + "|3|1|judged|consistent"},
                  {"0:0:东", "1:0:风", "2:0:红"},
                  "全篇用韵：" + kPart1Level,
                  ""},
        RhymeCase{"EveryChangeOfRhymeOpensAnew",
                  {{7, "东"}, {7, "风"}},
                  {"换韵|||1|0|-|consistent", "换韵|||1|0|-|consistent"},
                  {"0:0:东", "1:1:风"},
                  "韵脚分 2 段：（未定） ／ （未定）",
                  ""},
        RhymeCase{"SameBadCharacterListedOnce",
                  {{2, "东"}, {2, "山"}, {1, "东"}, {1, "山"}},
                  {"平韵|||2|0|judged|-", "仄韵|||2|0|judged|-"},
                  {"0:0:东!", "1:0:山!", "2:1:东!", "3:1:山!"},
                  "韵脚分 2 段：东（第一部）、山（第七部） ／ 东（第一部）、山（第七部）；不同韵：东山",
                  "东山"},
        RhymeCase{"FewerThanTwoUsableFeet",
                  {{2, "东"}, {2, ""}, {2, "甲"}},
                  {"平韵|||1|0|-|consistent"},
                  {"0:0:东", "1:0:", "2:0:甲"},
                  "",
                  ""},
        RhymeCase{"FootInNeitherBookTakesNoPart",
                  {{2, "东"}, {2, "甲"}, {2, "风"}},
                  {"平韵|第一部|" + kPart1Level + "|2|1|judged|consistent"},
                  {"0:0:东", "1:0:甲", "2:0:风"},
                  "全篇用韵：" + kPart1Level,
                  ""},
        RhymeCase{"NoRhymeAtAll", {{0, "东"}, {0, "风"}}, {}, {}, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rhyme, BadFootNotesNameTheOtherFeetsParts) {
    const BodyResult result = analyzed({{2, "东"}, {2, "风"}, {2, "山"}, {2, "瑶"}});
    // 东 and 风 rhyme with each other, so only 山 and 瑶 are bad.
    EXPECT_EQ(feetOf(result), (std::vector<std::string>{"0:0:东", "1:0:风", "2:0:山!", "3:0:瑶!"}));
    const auto& details = result.sentenceDetails;
    EXPECT_FALSE(details[0].yunBad);
    EXPECT_EQ(details[0].yunBadNote, "");
    EXPECT_TRUE(details[2].yunBad);
    EXPECT_EQ(details[2].yunBadNote, "「山」属第七部，与本段其他韵脚（第一部）都不同韵");
    EXPECT_TRUE(details[3].yunBad);
    EXPECT_EQ(details[3].yunBadNote, "「瑶」属，与本段其他韵脚（第一部、第七部）都不同韵");
}

TEST(Rhyme, BadFootWithoutOtherPartNamesHasNoTail) {
    const BodyResult result = analyzed({{2, "东"}, {2, "瑶"}});
    EXPECT_EQ(result.sentenceDetails[0].yunBadNote, "「东」属第一部");
}

TEST(Rhyme, FeetCarryTheirPartsOntoTheSentences) {
    const BodyResult result = analyzed({{2, "节"}, {0, "东"}, {2, "山"}});
    ASSERT_EQ(result.rhymeFeet.size(), 2u);
    EXPECT_EQ(result.rhymeFeet[0].bu, "第七部/第十七部");
    EXPECT_EQ(result.rhymeFeet[0].buLabel, kPart7Level);
    EXPECT_EQ(result.sentenceDetails[0].yunBu, "第七部/第十七部");
    EXPECT_EQ(result.sentenceDetails[1].yunBu, "");
    EXPECT_EQ(result.sentenceDetails[2].yunBu, "第七部");
}

TEST(Rhyme, BodyRhymeGroupsMakeTheSegments) {
    // Sentence 3 is named by two groups and belongs to the later one; 0, 9
    // and -1 name no sentence; sentence 4 has no rhyme type and sentence 5
    // is named by no group, so neither is a foot.
    const std::vector<ci::BodyYunGroup> groups = {
        {1, 1, "平韵", {1, 3}}, {2, 1, "仄韵", {2, 0, 9, -1, 3}}, {3, 2, "叶韵", {4}}};
    const BodyResult result = analyzed({{2, "东"}, {1, "动"}, {2, "风"}, {0, "送"}, {1, "梦"}}, groups);
    EXPECT_EQ(segmentsOf(result), (std::vector<std::string>{"平韵|||1|0|-|consistent",
                                                           "仄韵|第一部|" + kPart1Oblique + "|2|1|judged|consistent",
                                                           "叶韵|||0|0|-|consistent"}));
    EXPECT_EQ(feetOf(result), (std::vector<std::string>{"0:0:东", "1:1:动", "2:1:风"}));
    EXPECT_EQ(result.rhymeSummary, "韵脚分 3 段：（未定） ／ " + kPart1Oblique + " ／ （未定）");
}

}  // namespace
