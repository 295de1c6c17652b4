// Checking a text against a named tune, and identifying the tune of a text.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "ci_check_fixture.h"
#include "engine_test_support.h"

namespace {

using ci::VerifyResult;

// Five level characters, then five oblique ones.
const std::string kTen = "东风红中空，水起雨去动。";

// Collects each shown body's index into the fixture's body table, in ranking order, so a case can
// compare the whole ranking with one vector.
std::vector<int> indicesOf(const VerifyResult& result) {
    std::vector<int> out;
    for (const auto& r : result.results) out.push_back(r.index);
    return out;
}

// Credits come out in the same order as indicesOf, so the two vectors pair up position by
// position.
std::vector<int> creditsOf(const VerifyResult& result) {
    std::vector<int> out;
    for (const auto& r : result.results) out.push_back(r.credit);
    return out;
}

// Reads titles from the copied bodies rather than from the per-body results, which carry an index
// but no title.
std::vector<std::string> titlesOf(const VerifyResult& result) {
    std::vector<std::string> out;
    for (const auto& b : result.bodies) out.push_back(b.title);
    return out;
}

// One row serves both the verify and the match suites: an empty message means the case expects a
// find, and indices and credits are parallel lists of the same length.
struct CheckCase {
    const char* name;
    std::string tune;  // unused by match
    std::string text;
    std::string message;
    std::string title;
    std::vector<int> indices;  // positions in the fixture's body table, best first
    std::vector<int> credits;
};

// GoogleTest calls this to print a failing parameter, so a failure shows the case name instead of
// a byte dump of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// Checks every part of an outcome against one case: found must hold exactly when no message is
// expected, and both title and headTitle must equal the expected title.
void expectOutcome(const VerifyResult& result, const CheckCase& c) {
    EXPECT_EQ(result.found, c.message.empty());
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(result.title, c.title);
    EXPECT_EQ(result.headTitle, c.title);
    EXPECT_EQ(indicesOf(result), c.indices);
    EXPECT_EQ(creditsOf(result), c.credits);
    ASSERT_EQ(result.bodies.size(), result.results.size());
    for (std::size_t i = 0; i < result.bodies.size(); ++i) {
        // Each copied body is tied back to the fixture body at the expected index through its
        // subtitle, so a copy taken from the wrong table entry fails here even when the counts
        // agree.
        EXPECT_EQ(result.bodies[i].subtitle, ciFixture().bodies[c.indices[i]].subtitle);
    }
    // A failed search must also report no bodies for the tune at all, not just an empty result
    // list.
    if (!result.found) {
        EXPECT_EQ(result.totalBodies, 0);
    }
}

class VerifyTest : public ::testing::TestWithParam<CheckCase> {};

// The tune given in the case is passed straight to verify; the table position of each shown body
// comes back through its index.
TEST_P(VerifyTest, SelectsChecksAndOrdersBodies) {
    const CheckCase& c = GetParam();
    expectOutcome(ciFixture().verify(c.tune, c.text), c);
}

// In BestFirstEqualCreditsInTableOrder, bodies 1 and 4 tie at 90 and keep table order behind body
// 3 at 100. OnlyChineseCharactersCount gives the same outcome as kTen, so the spaces in the tune
// and the letters, digits, line break and 𠀀 in the text are all dropped.
// SharedAliasTakesTheFirstKeptTitle shows that an alias resolves to 长相思 while bodies of other
// tunes still rank in. EmptyTextFitsABodyWithoutCharacters finds body 14 with credit 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerifyTest,
    ::testing::Values(
        CheckCase{"UnknownTune", "无此调", kTen, "未找到指定的词牌名", "", {}, {}},
        CheckCase{"BodyTitleWithoutNameEntry", "江城梅", kTen, "未找到指定的词牌名", "", {}, {}},
        CheckCase{"WrongLengthNamesTheBareTune", "《长相思》", "东风", "词牌[长相思]要求的汉字个数与您输入的字数不符",
                  "", {}, {}},
        CheckCase{"BestFirstEqualCreditsInTableOrder", "忆江南", kTen, "", "忆江南", {3, 1, 4}, {100, 90, 90}},
        CheckCase{"OnlyChineseCharactersCount", "忆 江 南", "东风abc红中空\n水起𠀀雨去动7", "", "忆江南", {3, 1, 4},
                  {100, 90, 90}},
        CheckCase{"SharedAliasTakesTheFirstKeptTitle", "江南曲", kTen, "", "长相思", {3, 1, 4, 0, 8},
                  {100, 90, 90, 50, 50}},
        CheckCase{"EmptyTextFitsABodyWithoutCharacters", "捣练子", "", "", "捣练子", {14}, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

// totalBodies is 3 although only bodies 0 and 8 are shown, so it counts every body of the tune,
// not just the shown ones. aliases keeps an empty entry and a repeated name exactly as they are
// listed.
TEST(Verify, HeadCarriesOtherNameAliasesAndAllBodiesOfTheTune) {
    const VerifyResult result = ciFixture().verify("双红豆", kTen);
    EXPECT_EQ(result.title, "长相思");
    EXPECT_EQ(result.other, "双红豆");
    EXPECT_EQ(result.aliases, (std::vector<std::string>{"江南曲", "山渐青", "吴山青", "忆多娇", "", "江南曲"}));
    EXPECT_EQ(result.totalBodies, 3);
    EXPECT_EQ(indicesOf(result), (std::vector<int>{0, 8}));
}

TEST(Verify, HeadComesFromTheFirstEntryNamingTheTitle) {
    // 望江梅 lists 忆江南 as its other name ahead of 忆江南's own entry.
    const VerifyResult result = ciFixture().verify("忆江南", kTen);
    EXPECT_EQ(result.other, "忆江南");
    EXPECT_EQ(result.aliases, (std::vector<std::string>{"梦江南"}));
    // Four bodies are counted here while BestFirstEqualCreditsInTableOrder shows only three for
    // the same text.
    EXPECT_EQ(result.totalBodies, 4);
}

// The tip appears both on the copied body and on the per-sentence details of its result. 思 lands
// in yunBothChars and 蓬 in unknowWords.
TEST(Verify, ResultsHoldCopiesOfTheBodiesAndTheCharacterLists) {
    const VerifyResult result = ciFixture().verify("忆江南", "东风红中思水起雨去蓬");
    ASSERT_EQ(result.bodies.size(), 3u);
    EXPECT_EQ(result.bodies[0].sentences[0].tip, "首句可平起");
    EXPECT_EQ(result.results[0].sentenceDetails[0].tip, "首句可平起");
    EXPECT_EQ(result.yunBothChars, "思");
    EXPECT_EQ(result.unknowWords, "蓬");
}

// Unlike match (see CharacterListsStayWhenNothingMatches), a verify that finds nothing returns
// both character lists empty.
TEST(Verify, FailureLeavesTheCharacterListsEmpty) {
    const VerifyResult result = ciFixture().verify("长相思", "思蓬");
    EXPECT_FALSE(result.found);
    EXPECT_EQ(result.yunBothChars, "");
    EXPECT_EQ(result.unknowWords, "");
}

class MatchTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(MatchTest, FiltersChecksAndKeepsTheBestFive) {
    const CheckCase& c = GetParam();
    // match takes only the text, so the tune field of these cases is never read.
    expectOutcome(ciFixture().match(c.text), c);
}

// Of the ten-character bodies, 10 records no sentence count, 13 records one
// sentence that takes only half the text, and 11 and 12 record counts that
// differ from their sentence lists but still take the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchTest,
    ::testing::Values(CheckCase{"EmptyText", "", "", "输入为空", "", {}, {}},
                      CheckCase{"NoChineseCharacter", "", "abc，。 7", "没有可识别的汉字", "", {}, {}},
                      CheckCase{"NoBodyOfThatLength", "", "东风红中空水起雨去动东风红中空水起雨去动", "未找到匹配结果",
                                "", {}, {}},
                      CheckCase{"BestFiveAcrossTunes", "", kTen, "", "忆江南", {3, 11, 1, 4, 12},
                                {100, 100, 90, 90, 80}},
                      CheckCase{"LineBreaksAndPunctuationPlayNoPart", "", "东风 红中\r\n空水起！雨去 动", "",
                                "忆江南", {3, 11, 1, 4, 12}, {100, 100, 90, 90, 80}},
                      CheckCase{"TitleWithoutNameEntry", "", "东风红中水起雨去", "", "无名调", {6}, {100}}),
    [](const auto& info) { return std::string(info.param.name); });

// The shown bodies span two titles, yet the head fields describe only the tune of the top-ranked
// body, body 3.
TEST(Match, HeadDescribesTheTuneOfTheBestBody) {
    const VerifyResult result = ciFixture().match(kTen);
    EXPECT_EQ(titlesOf(result), (std::vector<std::string>{"忆江南", "江城梅", "忆江南", "忆江南", "江城梅"}));
    EXPECT_EQ(result.other, "忆江南");
    EXPECT_EQ(result.aliases, (std::vector<std::string>{"梦江南"}));
    EXPECT_EQ(result.totalBodies, 4);
}

// A title with no name entry still finds its bodies: totalBodies is 2, but other and aliases stay
// empty.
TEST(Match, TitleWithoutNameEntryHasNoOtherNames) {
    const VerifyResult result = ciFixture().match("东风红中水起雨去");
    EXPECT_TRUE(result.found);
    EXPECT_EQ(result.other, "");
    EXPECT_TRUE(result.aliases.empty());
    EXPECT_EQ(result.totalBodies, 2);
}

// The text has twenty characters and no body has that length, yet the character lists are still
// filled; this is the reverse of the verify failure case.
TEST(Match, CharacterListsStayWhenNothingMatches) {
    const VerifyResult result = ciFixture().match("思蓬红中空水起雨去动东风红中空水起雨去动");
    EXPECT_EQ(result.message, "未找到匹配结果");
    EXPECT_EQ(result.yunBothChars, "思");
    EXPECT_EQ(result.unknowWords, "蓬");
}

// A default-constructed engine holds no bodies, so any text ends in the no-match message rather
// than an error.
TEST(Match, EmptyBodyTableFindsNothing) {
    const ci::Engine empty;
    EXPECT_EQ(empty.match(kTen).message, "未找到匹配结果");
}

// The bodies identification shows are ranked by their credit alone and
// worked out in full afterwards: each must carry exactly the check that
// laying the text on that body by itself gives, best credit first. Over the
// sample Song ci on the bundled data, where entering tones, broken rhymes
// and repeated characters all occur.
void expectSameCheck(const VerifyResult::BodyResult& shown, const VerifyResult::BodyResult& alone) {
    // rhymeFeet and rhymeSegs are compared only by size; the sentence details are compared field
    // by field after the counts are asserted equal.
    EXPECT_EQ(shown.credit, alone.credit);
    EXPECT_EQ(shown.errorChars, alone.errorChars);
    EXPECT_EQ(shown.ruChars, alone.ruChars);
    EXPECT_EQ(shown.dups, alone.dups);
    EXPECT_EQ(shown.rhymeOk, alone.rhymeOk);
    EXPECT_EQ(shown.rhymeSummary, alone.rhymeSummary);
    EXPECT_EQ(shown.rhymeBadChars, alone.rhymeBadChars);
    EXPECT_EQ(shown.rhymeFeet.size(), alone.rhymeFeet.size());
    EXPECT_EQ(shown.rhymeSegs.size(), alone.rhymeSegs.size());
    ASSERT_EQ(shown.sentenceDetails.size(), alone.sentenceDetails.size());
    for (std::size_t i = 0; i < shown.sentenceDetails.size(); ++i) {
        const auto& a = shown.sentenceDetails[i];
        const auto& b = alone.sentenceDetails[i];
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.actualStr, b.actualStr);
        EXPECT_EQ(a.yunBu, b.yunBu);
        EXPECT_EQ(a.yunBad, b.yunBad);
        EXPECT_EQ(a.errPos, b.errPos);
    }
}

// Loads the full bundled data set and, for every sample poem that match identifies, rebuilds the
// parsed input with preHandle and then parseInputData. It then checks each shown body against
// buildBodyResult for that body alone.
TEST(Match, ShownBodiesCarryTheirWholeCheckBestFirst) {
    ci::Engine engine;
    ASSERT_TRUE(enginetest::loadQuietly(engine, QORV_DATA_DIR));
    std::ifstream in(enginetest::fixtureDir("poems/sample.json"));
    Json::Value root;
    ASSERT_TRUE(Json::Reader().parse(in, root));
    int identified = 0;
    for (const Json::Value& poem : root["ci"]) {
        const std::string text = poem["text"].asString();
        const VerifyResult result = engine.match(text);
        if (!result.found) continue;
        ++identified;
        ci::InputInfo input;
        std::string yunBoth, pinBoth, unknown;
        engine.parseInputData(engine.preHandle(text), input, yunBoth, pinBoth, unknown);
        for (std::size_t i = 0; i < result.results.size(); ++i) {
            SCOPED_TRACE(text + " / shown body " + std::to_string(i));
            const VerifyResult::BodyResult& shown = result.results[i];
            expectSameCheck(shown, engine.buildBodyResult(engine.bodies[shown.index], input));
            // The credit of each shown body must not exceed the one ranked before it, so ties are
            // allowed but no body may outrank a better one.
            if (i > 0) {
                EXPECT_LE(shown.credit, result.results[i - 1].credit);
            }
        }
    }
    // This guard keeps the loop from passing vacuously when the sample file is empty, unparsed or
    // mostly unidentified.
    EXPECT_GT(identified, 200);
}

// A body of 捣练子 as cipai.json gives it: its stored sentence count and the
// lengths of its sentences, each with a rule list of level positions.
struct StoredBody {
    const char* subtitle;
    std::int32_t sentenceNum;
    std::vector<std::int64_t> nums;
};

// Every body gets the same title and the same five-position rule of 2s whatever its num, so bodies
// differ only by their subtitle, sentence count and lengths.
std::string cipaiJson(const std::vector<StoredBody>& bodies) {
    std::string json = R"({"bodies": [)";
    for (std::size_t b = 0; b < bodies.size(); ++b) {
        json += std::string(b > 0 ? ", " : "") + R"({"title": "捣练子", "subtitle": ")" + bodies[b].subtitle +
                R"(", "sentenceNum": )" + std::to_string(bodies[b].sentenceNum) + R"(, "sentences": [)";
        for (std::size_t i = 0; i < bodies[b].nums.size(); ++i) {
            json += std::string(i > 0 ? ", " : "") + R"({"num": )" + std::to_string(bodies[b].nums[i]) +
                    R"(, "rule": [2, 2, 2, 2, 2]})";
        }
        json += "]}";
    }
    return json + "]}";
}

// Sentence lengths that cancel out (negative ones, or ones whose sum wraps
// around) give a body the text's character count while its sentences hold
// far more positions than the text has characters. Only the sound body is
// checked; laying the text on the others would take time and memory out of
// all proportion to the text.
TEST(OddBodies, OnlyBodiesWhosePositionsTheTextFillsAreChecked) {
    enginetest::DataDir dir("ci");
    // Each length list totals 10 in 32-bit arithmetic: 5−1+6 = 10, 10+3000000−3000000 = 10, and
    // 2147483647·2+12 = 2³²+10, which wraps to 10.
    dir.write("cipai.json", cipaiJson({{"sound", 2, {5, 5}},
                                       {"negative sentence", 3, {5, -1, 6}},
                                       {"cancelling lengths", 3, {10, 3000000, -3000000}},
                                       {"uncounted sentences", 1, {10, 3000000, -3000000}},
                                       {"wrapping lengths", 3, {2147483647, 2147483647, 12}},
                                       {"uncounted huge lengths", 1, {10, 2147483647, -2147483647}}}));
    ci::Engine engine;
    ASSERT_TRUE(engine.load(dir.path()));
    // Every body is recorded as ten characters long, so length alone cannot rule any of them out.
    for (const ci::Body& body : engine.bodies) ASSERT_EQ(body.number, 10);

    // Only the sound body is shown, but totalBodies still counts all six bodies of the tune.
    const VerifyResult verified = engine.verify("捣练子", kTen);
    EXPECT_EQ(indicesOf(verified), (std::vector<int>{0}));
    EXPECT_EQ(verified.totalBodies, 6);
    EXPECT_EQ(indicesOf(engine.match(kTen)), (std::vector<int>{0}));
}

struct FitCase {
    const char* name;
    std::vector<std::size_t> groupLengths;
    std::vector<std::int32_t> sentenceLengths;
    std::int32_t sentenceNum;
    bool fits;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class CalcIsOkTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(CalcIsOkTest, GroupsFitSentencesInOrder) {
    const FitCase& c = GetParam();
    ci::Body body;
    // The sentences carry no rule positions; only their lengths and the stored count matter to
    // calcIsOK.
    for (std::int32_t num : c.sentenceLengths) body.sentences.push_back(sentence(num, {}));
    body.sentenceNum = c.sentenceNum;
    std::vector<std::vector<std::uint8_t>> groups;
    // Each group is a run of the given length filled with the value 2.
    for (std::size_t length : c.groupLengths) groups.emplace_back(length, 2);
    EXPECT_EQ(ciFixture().calcIsOK(groups, body), c.fits);
}

// UnfitSentencePassedOver: group 5 takes sentence 5, the 4 is skipped, and group 7 takes the 7.
// WalksOnlyTheCountedSentences: a count of 1 stops after the 4, so the 5 is never reached.
// NeverPastTheSentenceList: a count of 3 does not reach beyond the one listed sentence.
INSTANTIATE_TEST_SUITE_P(Cases, CalcIsOkTest,
                         ::testing::Values(FitCase{"UnfitSentencePassedOver", {5, 7}, {5, 4, 7}, 3, true},
                                           FitCase{"OrderMatters", {5, 7}, {7, 5}, 2, false},
                                           FitCase{"NoGroups", {}, {5}, 1, false},
                                           FitCase{"MoreGroupsThanSentenceCount", {5, 5}, {5, 5}, 1, false},
                                           FitCase{"WalksOnlyTheCountedSentences", {5}, {4, 5}, 1, false},
                                           FitCase{"NeverPastTheSentenceList", {5, 5}, {5}, 3, false},
                                           FitCase{"NegativeSentenceCountTakesNothing", {5}, {5}, -1, false},
                                           FitCase{"EmptyGroupFitsEmptySentence", {0}, {0}, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
