// The tune finder: sentences of the input, the body filters, the fit of a
// sentence, the placement into a body, the candidates and their order.
// Bodies are written as rule strings: one digit per position (1 oblique,
// 2 level, 3 and 4 free, 0 none), then an optional "/" and a rhyme type.
#include "ci_engine.h"
#include "ci_engine_internal.h"
#include "engine_test_support.h"
#include "shi_books.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;
using Slots = std::vector<std::int32_t>;

const char* const kNoHanzi = "没有可识别的汉字";
const char* const kDropWouldHelp = "没有词牌能原样容纳你的全部句子（可放开「允许舍句」再试）";
const char* const kNothingFound = "没有找到合适的词牌";

ci::Sentence sentence(const std::string& rules) {
    ci::Sentence s;
    const std::size_t slash = rules.find('/');
    for (std::size_t i = 0; i < rules.size() && i != slash; ++i) s.rule.push_back(rules[i] - '0');
    s.num = static_cast<std::int32_t>(s.rule.size());
    if (slash != std::string::npos) s.rule.push_back(rules[slash + 1] - '0');
    s.text = "例" + std::to_string(s.num);
    s.tip = "提示" + rules;
    return s;
}

ci::Body body(const std::string& title, const Texts& sentenceRules) {
    ci::Body b;
    b.title = title;
    b.subtitle = title + "体";
    b.author = "某人";
    for (const std::string& rules : sentenceRules) {
        b.sentences.push_back(sentence(rules));
        b.number += b.sentences.back().num;
    }
    b.sentenceNum = static_cast<std::int32_t>(b.sentences.size());
    return b;
}

std::unique_ptr<ci::Engine> booksWithBodies(std::vector<ci::Body> bodies) {
    auto engine = loadBooks();
    engine->bodies = std::move(bodies);
    return engine;
}

const ci::Engine& books() {
    static const std::unique_ptr<ci::Engine> engine = loadBooks();
    return *engine;
}

ci::FindOptions defaults() { return ci::FindOptions(); }

ci::FindOptions without(bool ci::FindOptions::*flag) {
    ci::FindOptions options;
    options.*flag = false;
    return options;
}

Texts titlesOf(const ci::FindResult& result) {
    Texts titles;
    for (const ci::FindResult::Candidate& c : result.candidates) titles.push_back(c.title);
    return titles;
}

Slots placementOf(const ci::FindResult::Candidate& candidate) {
    Slots slots;
    for (const ci::FindResult::Slot& slot : candidate.slots) slots.push_back(slot.inputIndex);
    return slots;
}

// --- Input sentences -------------------------------------------------------

struct InputCase {
    const char* name;
    std::string text;
    std::string message;
    Texts input;
    Texts inputActual;
    std::string unknowWords;
    std::string yunBothChars;
    std::string pinBothChars;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class FindInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(FindInput, SplitsAndSignsTheSentences) {
    const InputCase& c = GetParam();
    const ci::FindResult result = books().findCipai(c.text, defaults());
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(result.inputSentences, static_cast<std::int32_t>(c.input.size()));
    EXPECT_EQ(result.input, c.input);
    EXPECT_EQ(result.inputActual, c.inputActual);
    EXPECT_EQ(result.unknowWords, c.unknowWords);
    EXPECT_EQ(result.yunBothChars, c.yunBothChars);
    EXPECT_EQ(result.pinBothChars, c.pinBothChars);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FindInput,
    ::testing::Values(
        InputCase{"Empty", "", kNoHanzi, {}, {}, "", "", ""},
        InputCase{"SeparatorsOnly", "，，\xE3\x80\x80\xE3\x80\x80，\r\n", kNoHanzi, {}, {}, "", "", ""},
        InputCase{"LatinOnly", "abc, def", kNoHanzi, {}, {}, "", "", ""},
        // Codes 2 1 5 | 6 7 8 0 | 1 (entering); both-tone characters show "?".
        InputCase{"AllToneCodes", "平仄兼，甲乙丙某。入", "", {"平仄兼", "甲乙丙某", "入"},
                  {"○●?", "○●?无", "●"}, "甲乙丙某", "兼", "丙"},
        InputCase{"SeparatorRunsAndEnds", "。平平\r\n\r\n仄仄……", kNothingFound, {"平平", "仄仄"}, {"○○", "●●"},
                  "", "", ""},
        // Letters stay in the sentence but have no tone code.
        InputCase{"LatinInsideASentence", "平a仄，x，东", kNothingFound, {"平a仄", "x", "东"}, {"○●", "", "○"}, "",
                  "", ""},
        InputCase{"OtherPunctuationStays", "「平」·仄", kNothingFound, {"「平」·仄"}, {"○●"}, "", "", ""}),
    ::testing::PrintToStringParamName());

TEST(FindInput, EverySeparatorEndsASentence) {
    const Texts separators = {" ", "\xE3\x80\x80", ",", "，", ".", "．", "。", "、", ";", "；", ":", "：", "?",
                              "？", "!", "！", "…", "—", "《", "》", "<", ">", "\r", "\n", "\t"};
    for (const std::string& separator : separators) {
        const ci::FindResult result = books().findCipai("平" + separator + "仄", defaults());
        EXPECT_EQ(result.input, (Texts{"平", "仄"})) << "separator " << separator;
    }
}

TEST(FindInput, ATruncatedTailIsPartOfTheLastSentence) {
    const ci::FindResult result = books().findCipai("平，仄\xE4\xB8", defaults());
    EXPECT_EQ(result.input, (Texts{"平", "仄\xE4\xB8"}));
    EXPECT_EQ(result.inputActual, (Texts{"○", "●"}));
}

// --- Fit of a sentence ----------------------------------------------------

struct FitCase {
    const char* name;
    std::string character;
    std::string rules;
    bool fits;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FindFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(FindFit, OneCharacterUnderOneRule) {
    const FitCase& c = GetParam();
    const auto engine = booksWithBodies({body("调", {c.rules})});
    const ci::FindResult result = engine->findCipai(c.character, without(&ci::FindOptions::allowDrop));
    EXPECT_EQ(result.found, c.fits);
    EXPECT_EQ(result.dropNeeded, !c.fits);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FindFit,
    ::testing::Values(FitCase{"ObliqueUnderLevel", "仄", "2", false},
                      FitCase{"EnteringUnderLevel", "入", "2", true},
                      FitCase{"FallbackObliqueUnderLevel", "乙", "2", false},
                      FitCase{"LevelUnderOblique", "平", "1", false},
                      FitCase{"FallbackLevelUnderOblique", "甲", "1", false},
                      FitCase{"EnteringUnderOblique", "入", "1", true},
                      FitCase{"BothUnderOblique", "兼", "1", true},
                      FitCase{"BothUnderLevel", "兼", "2", true},
                      FitCase{"FallbackBothUnderOblique", "丙", "1", true},
                      FitCase{"NoReadingUnderLevel", "某", "2", true},
                      FitCase{"NoReadingUnderOblique", "某", "1", true},
                      FitCase{"ObliqueUnderFree", "仄", "3", true},
                      FitCase{"LevelUnderFree", "平", "4", true},
                      FitCase{"LevelUnderNoRule", "平", "0", true},
                      FitCase{"LevelUnderUnknownRule", "平", "9", true}),
    ::testing::PrintToStringParamName());

TEST(FindFit, MissingRuleCodesDemandNothing) {
    ci::Body shortRules = body("调", {"1"});
    shortRules.sentences[0].num = 3;
    shortRules.number = 3;
    const auto engine = booksWithBodies({shortRules});
    EXPECT_TRUE(engine->findCipai("仄平平", defaults()).found);
    EXPECT_FALSE(engine->findCipai("平平平", defaults()).found);
}

TEST(FindFit, LengthMustEqualTheSentence) {
    const auto engine = booksWithBodies({body("调", {"333"}), body("空", {""})});
    EXPECT_FALSE(engine->findCipai("平平", defaults()).found);
    // A sentence without a Chinese character fits only an empty body sentence.
    const ci::FindResult result = engine->findCipai("abc，平平平", defaults());
    EXPECT_EQ(titlesOf(result), (Texts{"调", "空"}));
    EXPECT_EQ(placementOf(result.candidates[1]), (Slots{0}));
}

struct LengthCase {
    const char* name;
    std::int32_t num;          // stated length of the body's second sentence, whose rules read 11/2
    std::string ruleStr;
    std::int32_t yunType;
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class FindOddLength : public ::testing::TestWithParam<LengthCase> {};

// A sentence whose stated length disagrees with its rules takes no input
// sentence, and its slot shows only the rules it has.
TEST_P(FindOddLength, TakesNothingAndShowsItsRules) {
    const LengthCase& c = GetParam();
    ci::Body b = body("调", {"22", "11/2"});
    b.sentences[1].num = c.num;
    const auto engine = booksWithBodies({b});
    const ci::FindResult result = engine->findCipai("平平，仄仄", defaults());
    ASSERT_TRUE(result.found);
    EXPECT_EQ(placementOf(result.candidates[0]), (Slots{0, -1}));
    const ci::FindResult::Slot& odd = result.candidates[0].slots[1];
    EXPECT_EQ(odd.num, c.num);
    EXPECT_EQ(odd.ruleStr, c.ruleStr);
    EXPECT_EQ(odd.yunType, c.yunType);
}

INSTANTIATE_TEST_SUITE_P(Lengths, FindOddLength,
                         ::testing::Values(LengthCase{"Negative", -2, "", 0},
                                           LengthCase{"Lowest", std::numeric_limits<std::int32_t>::min(), "", 0},
                                           // The rhyme-type byte then reads as a rule.
                                           LengthCase{"PastTheRules", 4, "●●○", 0},
                                           LengthCase{"Highest", std::numeric_limits<std::int32_t>::max(), "●●○", 0}),
                         ::testing::PrintToStringParamName());

// --- Filters --------------------------------------------------------------

struct FilterCase {
    const char* name;
    ci::FindOptions options;
    bool kept;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

ci::FindOptions with(void (*set)(ci::FindOptions&)) {
    ci::FindOptions options;
    set(options);
    return options;
}

// The body: 4 sentences of 2 free positions (8 characters), the second a
// level rhyme, the fourth an oblique rhyme; input: two sentences.
ci::Body filteredBody() { return body("调", {"44", "44/2", "44", "44/1"}); }

class FindFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FindFilter, KeepsOrPassesOverTheBody) {
    const FilterCase& c = GetParam();
    const auto engine = booksWithBodies({filteredBody()});
    const ci::FindResult result = engine->findCipai("平平，仄仄", c.options);
    EXPECT_EQ(result.found, c.kept);
    EXPECT_EQ(result.message, c.kept ? "" : kNothingFound);
    EXPECT_FALSE(result.dropNeeded);
}

INSTANTIATE_TEST_SUITE_P(
    Options, FindFilter,
    ::testing::Values(
        FilterCase{"Defaults", defaults(), true},
        FilterCase{"NoFillNeedsEqualCount", without(&ci::FindOptions::allowFill), false},
        FilterCase{"ZhiMinEqual", with([](ci::FindOptions& o) { o.zhiMin = 8; }), true},
        FilterCase{"ZhiMinAbove", with([](ci::FindOptions& o) { o.zhiMin = 9; }), false},
        FilterCase{"ZhiMaxEqual", with([](ci::FindOptions& o) { o.zhiMax = 8; }), true},
        FilterCase{"ZhiMaxBelow", with([](ci::FindOptions& o) { o.zhiMax = 7; }), false},
        FilterCase{"ZhiMaxNegative", with([](ci::FindOptions& o) { o.zhiMax = -1; }), true},
        FilterCase{"JuMinEqual", with([](ci::FindOptions& o) { o.juMin = 4; }), true},
        FilterCase{"JuMinAbove", with([](ci::FindOptions& o) { o.juMin = 5; }), false},
        FilterCase{"JuMaxEqual", with([](ci::FindOptions& o) { o.juMax = 4; }), true},
        FilterCase{"JuMaxBelow", with([](ci::FindOptions& o) { o.juMax = 3; }), false},
        FilterCase{"LevelRhyme", with([](ci::FindOptions& o) { o.yun = "ping"; }), true},
        FilterCase{"ObliqueRhyme", with([](ci::FindOptions& o) { o.yun = "zhe"; }), true},
        FilterCase{"NoRhymeChange", with([](ci::FindOptions& o) { o.yun = "huan"; }), false},
        FilterCase{"RhymeKindIsCaseSensitive", with([](ci::FindOptions& o) { o.yun = "Huan"; }), true},
        // Two rhymes over 8 characters: 25 per hundred.
        FilterCase{"PerCharacterAtMin", with([](ci::FindOptions& o) { o.densMode = 1; o.densMin = 25; }), true},
        FilterCase{"PerCharacterBelowMin", with([](ci::FindOptions& o) { o.densMode = 1; o.densMin = 25.5; }),
                   false},
        FilterCase{"PerCharacterAtMax", with([](ci::FindOptions& o) { o.densMode = 1; o.densMax = 25; }), true},
        FilterCase{"PerCharacterAboveMax", with([](ci::FindOptions& o) { o.densMode = 1; o.densMax = 24.9; }),
                   false},
        // Two rhymes over 4 sentences: 50 per hundred.
        FilterCase{"PerSentenceAtMin", with([](ci::FindOptions& o) { o.densMode = 2; o.densMin = 50; }), true},
        FilterCase{"PerSentenceBelowMin", with([](ci::FindOptions& o) { o.densMode = 2; o.densMin = 51; }), false},
        FilterCase{"PerSentenceAboveMax", with([](ci::FindOptions& o) { o.densMode = 2; o.densMax = 49; }), false},
        FilterCase{"OtherModeNoBound", with([](ci::FindOptions& o) { o.densMode = 3; o.densMin = 99; }), true}),
    ::testing::PrintToStringParamName());

TEST(FindFilter, SentenceCountAgainstTheInput) {
    const auto engine = booksWithBodies({body("一句", {"44"}), body("两句", {"44", "44"}), body("三句", {"44", "44", "44"})});
    const std::string text = "平平，仄仄";
    EXPECT_EQ(titlesOf(engine->findCipai(text, defaults())), (Texts{"两句", "三句", "一句"}));
    EXPECT_EQ(titlesOf(engine->findCipai(text, without(&ci::FindOptions::allowDrop))), (Texts{"两句", "三句"}));
    ci::FindOptions exact = without(&ci::FindOptions::allowFill);
    EXPECT_EQ(titlesOf(engine->findCipai(text, exact)), (Texts{"两句"}));
    exact.allowDrop = false;
    EXPECT_EQ(titlesOf(engine->findCipai(text, exact)), (Texts{"两句"}));
}

TEST(FindFilter, RhymeScanCoversSentencesPastTheCount) {
    ci::Body b = body("调", {"44", "44", "44/7"});
    b.sentenceNum = 2;
    const auto engine = booksWithBodies({b});
    const ci::FindResult result = engine->findCipai("平平，仄仄", with([](ci::FindOptions& o) { o.yun = "huan"; }));
    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.candidates[0].slots.size(), 2u);
}

TEST(FindFilter, PerCharacterDensityNeedsCharacters) {
    ci::Body b = filteredBody();
    b.number = 0;
    const auto engine = booksWithBodies({b});
    const ci::FindOptions dense = with([](ci::FindOptions& o) { o.densMode = 1; o.densMin = 99; });
    EXPECT_TRUE(engine->findCipai("平平，仄仄", dense).found);
}

struct CountCase {
    const char* name;
    std::int32_t sentenceNum;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class FindBadSentenceCount : public ::testing::TestWithParam<CountCase> {};

// A body whose stated count is not positive or exceeds its sentences holds
// nothing and is never read past its list.
TEST_P(FindBadSentenceCount, PassesTheBodyOver) {
    ci::Body b = body("坏", {"44", "44"});
    b.sentenceNum = GetParam().sentenceNum;
    const auto engine = booksWithBodies({b, body("好", {"44", "44"})});
    const ci::FindResult result = engine->findCipai("平平，仄仄", defaults());
    EXPECT_EQ(titlesOf(result), (Texts{"好"}));
    EXPECT_EQ(result.totalMatched, 1);
}

INSTANTIATE_TEST_SUITE_P(Counts, FindBadSentenceCount,
                         ::testing::Values(CountCase{"Zero", 0}, CountCase{"Negative", -3},
                                           CountCase{"OneMore", 3}, CountCase{"Huge", 2000000000}),
                         ::testing::PrintToStringParamName());

// --- Placement and acceptance ---------------------------------------------

struct PlacementCase {
    const char* name;
    Texts bodyRules;
    std::string text;
    bool allowDrop;
    Slots placement;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class FindPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(FindPlacement, ReadsTheBestPlacementBack) {
    const PlacementCase& c = GetParam();
    const auto engine = booksWithBodies({body("调", c.bodyRules)});
    ci::FindOptions options;
    options.allowDrop = c.allowDrop;
    const ci::FindResult result = engine->findCipai(c.text, options);
    ASSERT_TRUE(result.found) << result.message;
    EXPECT_EQ(placementOf(result.candidates[0]), c.placement);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, FindPlacement,
    ::testing::Values(
        PlacementCase{"EarliestBodySentence", {"22", "11", "22"}, "平平", true, {0, -1, -1}},
        PlacementCase{"OnlyTheLastFits", {"11", "11", "22"}, "平平", true, {-1, -1, 0}},
        PlacementCase{"GapsKeepTheOrder", {"11", "22", "11", "11"}, "平平，仄仄", false, {-1, 0, 1, -1}},
        // Input 0 fits body sentence 1 only, input 1 body sentence 0 only:
        // body sentence 0 is left empty rather than input 0 dropped.
        PlacementCase{"EmptyBodySentenceBeforeDroppedInput", {"11", "22"}, "平平，仄仄", true, {-1, 0}},
        PlacementCase{"DropsWhatFitsNowhere", {"22", "22"}, "仄仄，平平，平平", true, {1, 2}},
        PlacementCase{"EnteringToneFillsALevelPosition", {"12"}, "仄入", false, {0}}),
    ::testing::PrintToStringParamName());

// The placement as the plain score table over every input and body sentence
// gives it, for texts of 平 (level), 仄 (oblique), 入 (entering) and 某 (no
// reading): the best count, and the input sentence of each body sentence.
struct TablePlacement {
    std::int32_t best = 0;
    Slots slots;
};

// The plain score table over n input and m body sentences, where fit(i, k)
// tells whether input sentence i satisfies the rules of body sentence k.
template <typename Fit>
TablePlacement placeByTable(std::size_t n, std::size_t m, Fit fit, bool allowDrop) {
    constexpr std::int32_t kOut = -1000000;
    std::vector<std::vector<bool>> fits(n, std::vector<bool>(m));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < m; ++k) fits[i][k] = fit(i, k);
    }
    std::vector<std::vector<std::int32_t>> dp(n + 1, std::vector<std::int32_t>(m + 1, kOut));
    for (std::size_t k = 0; k <= m; ++k) dp[n][k] = 0;
    for (std::size_t i = 0; i < n; ++i) dp[i][m] = allowDrop ? 0 : kOut;
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t k = m; k-- > 0;) {
            std::int32_t d = dp[i][k + 1];
            if (allowDrop) d = std::max(d, dp[i + 1][k]);
            if (fits[i][k] && dp[i + 1][k + 1] >= -499999) d = std::max(d, dp[i + 1][k + 1] + 1);
            dp[i][k] = d;
        }
    }
    TablePlacement placement{dp[0][0], Slots(m, -1)};
    for (std::size_t i = 0, k = 0; i < n && k < m;) {
        if (fits[i][k] && dp[i + 1][k + 1] >= -499999 && dp[i + 1][k + 1] + 1 == dp[i][k]) {
            placement.slots[k++] = static_cast<std::int32_t>(i++);
        } else if (dp[i][k + 1] >= dp[i][k]) {
            ++k;
        } else {
            ++i;
        }
    }
    return placement;
}

bool charFits(const std::string& ch, char rule) {
    return !((rule == '1' && ch == "平") || (rule == '2' && ch == "仄"));
}

TablePlacement placeRulesByTable(const Texts& input, const Texts& bodyRules, bool allowDrop) {
    auto fit = [&](std::size_t i, std::size_t k) {
        const Texts chars = ci::utf8_split(input[i]);
        if (chars.size() != bodyRules[k].size()) return false;
        for (std::size_t j = 0; j < chars.size(); ++j) {
            if (!charFits(chars[j], bodyRules[k][j])) return false;
        }
        return true;
    };
    return placeByTable(input.size(), bodyRules.size(), fit, allowDrop);
}

// Several bodies a round, so that bodies share sentence patterns.
TEST(FindPlacement, AgreesWithThePlainScoreTableOnRandomBodies) {
    const auto engine = loadBooks();
    std::mt19937 random(1729);
    auto pick = [&random](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    const Texts chars = {"平", "仄", "入", "某"};
    for (int round = 0; round < 1000; ++round) {
        std::vector<Texts> bodyRules(1 + pick(4), Texts());
        engine->bodies.clear();
        for (Texts& rulesOfBody : bodyRules) {
            rulesOfBody.resize(1 + pick(8));
            for (std::string& rules : rulesOfBody) {
                rules.resize(1 + pick(3));
                for (char& rule : rules) rule = "1234"[pick(4)];
            }
            engine->bodies.push_back(body(std::to_string(engine->bodies.size()), rulesOfBody));
        }
        Texts input(1 + pick(round < 700 ? 6 : 40));
        std::string text;
        for (std::string& sentence : input) {
            for (std::size_t j = 1 + pick(3); j > 0; --j) sentence += chars[pick(chars.size())];
            text += sentence + "，";
        }
        ci::FindOptions options;
        options.allowDrop = random() % 2 == 0;
        const ci::FindResult result = engine->findCipai(text, options);
        const auto n = static_cast<std::int32_t>(input.size());
        std::map<std::string, TablePlacement> expected;
        bool dropNeeded = false;
        for (std::size_t b = 0; b < bodyRules.size(); ++b) {
            if (!options.allowDrop && bodyRules[b].size() < input.size()) continue;
            const TablePlacement table = placeRulesByTable(input, bodyRules[b], options.allowDrop);
            dropNeeded = dropNeeded || (!options.allowDrop && table.best < n);
            if (table.best >= n || (options.allowDrop && table.best > 0)) expected[std::to_string(b)] = table;
        }
        ASSERT_EQ(result.candidates.size(), expected.size()) << text << " round " << round;
        EXPECT_EQ(result.dropNeeded, dropNeeded) << text << " round " << round;
        for (const ci::FindResult::Candidate& candidate : result.candidates) {
            const TablePlacement& table = expected[candidate.title];
            EXPECT_EQ(candidate.placed, table.best) << text << " round " << round;
            EXPECT_EQ(placementOf(candidate), table.slots) << text << " round " << round;
        }
    }
}

// --- The bundled bodies ------------------------------------------------------

const ci::Engine& bundled() {
    static ci::Engine engine;
    static const bool loaded = enginetest::loadQuietly(engine, QORV_DATA_DIR);
    EXPECT_TRUE(loaded);
    return engine;
}

// Per Chinese character of an input sentence, what the rules can hold
// against it, read from the result's sign string: 'L' level, 'O' oblique and
// not an entering tone, '-' anything a rule lets through.
std::string toneMarks(const ci::Engine& engine, const std::string& sentence, const std::string& signs) {
    Texts chars;
    for (const std::string& ch : ci::utf8_split(sentence)) {
        if (ci::isCiHanzi(ch)) chars.push_back(ch);
    }
    const Texts shown = ci::utf8_split(signs);
    std::string marks;
    for (std::size_t j = 0; j < chars.size(); ++j) {
        if (shown[j] == "○") {
            marks += 'L';
        } else {
            marks += shown[j] == "●" && !engine.wordIsRu(chars[j]) ? 'O' : '-';
        }
    }
    return marks;
}

bool marksFit(const std::string& marks, const ci::Sentence& target) {
    if (static_cast<std::int64_t>(marks.size()) != target.num) return false;
    for (std::size_t j = 0; j < marks.size(); ++j) {
        const int rule = j < target.rule.size() ? target.rule[j] : 0;
        if ((rule == 1 && marks[j] == 'L') || (rule == 2 && marks[j] == 'O')) return false;
    }
    return true;
}

struct PlainCandidate {
    const ci::Body* body = nullptr;
    TablePlacement table;
    std::int32_t placedChars = 0;
    std::int64_t score = 0;
    double ratio = 0.0;
    bool common = false;
};

// Every body that the plain score table accepts, ranked by a stable sort of
// them all: the finder's result before the limit.
std::vector<PlainCandidate> plainRanking(const ci::Engine& engine, const ci::FindResult& result,
                                         const ci::FindOptions& options) {
    Texts marks;
    std::int64_t inputChars = 0;
    for (std::size_t i = 0; i < result.input.size(); ++i) {
        marks.push_back(toneMarks(engine, result.input[i], result.inputActual[i]));
        inputChars += static_cast<std::int64_t>(marks.back().size());
    }
    const std::size_t n = marks.size();
    std::vector<PlainCandidate> ranking;
    for (const ci::Body& body : engine.bodies) {
        const auto m = static_cast<std::size_t>(std::max(body.sentenceNum, 0));
        if (m == 0 || m > body.sentences.size()) continue;
        if (options.allowFill ? (m < n && !options.allowDrop) : m != n) continue;
        auto fit = [&](std::size_t i, std::size_t k) { return marksFit(marks[i], body.sentences[k]); };
        PlainCandidate c{&body, placeByTable(n, m, fit, options.allowDrop)};
        if (c.table.best < static_cast<std::int32_t>(n) && (!options.allowDrop || c.table.best <= 0)) continue;
        for (std::size_t k = 0; k < m; ++k) {
            if (c.table.slots[k] != -1) c.placedChars += body.sentences[k].num;
        }
        c.score = 2 * std::int64_t{c.placedChars} - inputChars - (body.number - c.placedChars);
        c.ratio = body.number > 0 ? c.placedChars * 100.0 / body.number : 0.0;
        c.common = ci::isCommonTitle(body.title);
        ranking.push_back(c);
    }
    std::stable_sort(ranking.begin(), ranking.end(), [&](const PlainCandidate& a, const PlainCandidate& b) {
        if (a.table.best != b.table.best) return a.table.best > b.table.best;
        if (options.commonFirst && a.common != b.common) return a.common;
        if (a.score != b.score) return a.score > b.score;
        if (a.ratio != b.ratio) return a.ratio > b.ratio;
        return a.body->number < b.body->number;
    });
    return ranking;
}

// Lines of the bundled bodies' examples, some in their own body's order and
// some picked anywhere, under random switches and limits: the finder ranks
// and cuts as a stable sort of every plainly placed body would.
TEST(FindBundled, RanksAsThePlainTableOverEveryBody) {
    const ci::Engine& engine = bundled();
    ASSERT_FALSE(engine.bodies.empty());
    std::mt19937 random(2024);
    auto pick = [&random](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    const Texts separators = {"，", "。", "\n", "、"};
    for (int round = 0; round < 300; ++round) {
        const ci::Body& source = engine.bodies[pick(engine.bodies.size())];
        std::string text;
        for (std::size_t i = 0, first = pick(source.sentences.size()), count = 1 + pick(round % 4 == 0 ? 20 : 5);
             i < count; ++i) {
            const bool inOrder = first + i < source.sentences.size() && round % 2 == 0;
            const ci::Body& from = inOrder ? source : engine.bodies[pick(engine.bodies.size())];
            const std::size_t k = inOrder ? first + i : pick(from.sentences.size());
            text += (k < from.sentences.size() ? from.sentences[k].text : "") + separators[pick(separators.size())];
        }
        ci::FindOptions options;
        options.allowFill = pick(4) != 0;
        options.allowDrop = pick(3) != 0;
        options.commonFirst = pick(4) != 0;
        options.limit = static_cast<std::int32_t>(pick(50)) - 5;
        const ci::FindResult result = engine.findCipai(text, options);
        const std::vector<PlainCandidate> ranking = plainRanking(engine, result, options);
        ASSERT_EQ(result.totalMatched, static_cast<std::int32_t>(ranking.size())) << text;
        const std::size_t limit = options.limit >= 1 ? options.limit : 30;
        ASSERT_EQ(result.candidates.size(), std::min(ranking.size(), limit)) << text;
        for (std::size_t c = 0; c < result.candidates.size(); ++c) {
            const ci::FindResult::Candidate& found = result.candidates[c];
            const PlainCandidate& expected = ranking[c];
            EXPECT_EQ(found.title + found.subtitle + found.author,
                      expected.body->title + expected.body->subtitle + expected.body->author)
                << text << " candidate " << c;
            EXPECT_EQ(found.placed, expected.table.best) << text << " candidate " << c;
            EXPECT_EQ(found.placedChars, expected.placedChars) << text << " candidate " << c;
            EXPECT_EQ(placementOf(found), expected.table.slots) << text << " candidate " << c;
        }
    }
}

TEST(FindAcceptance, WithoutDropAnUnplaceableBodySetsDropNeeded) {
    const auto engine = booksWithBodies({body("倒序", {"11", "22"}), body("顺序", {"22", "11"})});
    const ci::FindResult result = engine->findCipai("平平，仄仄", without(&ci::FindOptions::allowDrop));
    EXPECT_EQ(titlesOf(result), (Texts{"顺序"}));
    EXPECT_TRUE(result.dropNeeded);
    EXPECT_EQ(result.message, "");
}

TEST(FindAcceptance, DropNeededMessage) {
    const auto engine = booksWithBodies({body("倒序", {"11", "22"})});
    const ci::FindResult result = engine->findCipai("平平，仄仄", without(&ci::FindOptions::allowDrop));
    EXPECT_FALSE(result.found);
    EXPECT_TRUE(result.dropNeeded);
    EXPECT_EQ(result.message, kDropWouldHelp);
    EXPECT_EQ(result.totalMatched, 0);
    EXPECT_EQ(result.inputSentences, 2);
    EXPECT_EQ(result.inputActual, (Texts{"○○", "●●"}));
}

TEST(FindAcceptance, WithDropABodyHoldingNothingIsPassedOverQuietly) {
    const auto engine = booksWithBodies({body("调", {"12", "21"})});
    const ci::FindResult result = engine->findCipai("平平，仄仄", defaults());
    EXPECT_FALSE(result.found);
    EXPECT_FALSE(result.dropNeeded);
    EXPECT_EQ(result.message, kNothingFound);
}

TEST(FindAcceptance, NoBodiesAtAll) {
    const auto engine = booksWithBodies({});
    const ci::FindResult result = engine->findCipai("平平", defaults());
    EXPECT_EQ(result.message, kNothingFound);
    EXPECT_EQ(result.input, (Texts{"平平"}));
}

TEST(FindAcceptance, ExactCountWithDropLeavesSentencesEmpty) {
    const auto engine = booksWithBodies({body("调", {"22", "11"})});
    const ci::FindResult result = engine->findCipai("平平，平平", without(&ci::FindOptions::allowFill));
    ASSERT_TRUE(result.found);
    EXPECT_EQ(placementOf(result.candidates[0]), (Slots{0, -1}));
}

// --- Candidates -------------------------------------------------------------

TEST(FindCandidate, DescribesTheBodyAndThePlacement) {
    // The fixture's own body: 浣溪沙, two sentences of four.
    const ci::FindResult result = books().findCipai("东仄平风，兼平仄动", defaults());
    ASSERT_EQ(result.candidates.size(), 1u);
    const ci::FindResult::Candidate& c = result.candidates[0];
    EXPECT_EQ(c.title, "浣溪沙");
    EXPECT_EQ(c.subtitle, "正体");
    EXPECT_EQ(c.author, "晏殊");
    EXPECT_EQ(c.sentenceNum, 2);
    EXPECT_EQ(c.totalChars, 8);
    EXPECT_EQ(c.placed, 2);
    EXPECT_EQ(c.needFill, 0);
    EXPECT_EQ(c.placedChars, 8);
    EXPECT_EQ(c.fillChars, 0);
    EXPECT_EQ(c.myChars, 8);
    EXPECT_EQ(c.ratio, 100.0);
    EXPECT_TRUE(c.common);
    ASSERT_EQ(c.slots.size(), 2u);
    const ci::FindResult::Slot& second = c.slots[1];
    EXPECT_EQ(second.inputIndex, 1);
    EXPECT_EQ(second.text, "兼平仄动");
    EXPECT_EQ(second.ruleStr, "⊙○●●");
    EXPECT_EQ(second.actualStr, "○○●●");
    EXPECT_EQ(second.example, "去年天气");
    EXPECT_EQ(second.num, 4);
    EXPECT_EQ(second.yunType, 1);
    EXPECT_EQ(second.yunTypeName, "仄韵");
    EXPECT_EQ(second.tip, "韵");
    EXPECT_EQ(c.slots[0].ruleStr, "◎●○○");
    EXPECT_EQ(c.slots[0].yunType, 0);
    EXPECT_EQ(c.slots[0].yunTypeName, "");
    EXPECT_EQ(result.totalMatched, 1);
    EXPECT_TRUE(result.found);
}

TEST(FindCandidate, EmptySlotsKeepTheBodySentence) {
    const auto engine = booksWithBodies({body("调", {"22", "111/1", "22/2"})});
    const ci::FindResult result = engine->findCipai("平平", defaults());
    ASSERT_TRUE(result.found);
    const ci::FindResult::Candidate& c = result.candidates[0];
    EXPECT_EQ(c.placed, 1);
    EXPECT_EQ(c.needFill, 2);
    EXPECT_EQ(c.placedChars, 2);
    EXPECT_EQ(c.fillChars, 5);
    EXPECT_DOUBLE_EQ(c.ratio, 200.0 / 7);
    const ci::FindResult::Slot& empty = c.slots[1];
    EXPECT_EQ(empty.inputIndex, -1);
    EXPECT_EQ(empty.text, "");
    EXPECT_EQ(empty.actualStr, "");
    EXPECT_EQ(empty.ruleStr, "●●●");
    EXPECT_EQ(empty.example, "例3");
    EXPECT_EQ(empty.yunTypeName, "仄韵");
    EXPECT_EQ(empty.tip, "提示111/1");
}

TEST(FindCandidate, LeftOutInputCountsAgainst) {
    const auto engine = booksWithBodies({body("调", {"22", "4"})});
    const ci::FindResult result = engine->findCipai("平平，仄仄仄", defaults());
    ASSERT_TRUE(result.found);
    const ci::FindResult::Candidate& c = result.candidates[0];
    EXPECT_EQ(c.myChars, 5);
    EXPECT_EQ(c.placedChars, 2);
    EXPECT_EQ(c.fillChars, 1);
}

TEST(FindCandidate, ShortRuleListsAndBothToneSigns) {
    ci::Body b = body("调", {"13"});
    b.sentences[0].num = 4;
    b.number = 4;
    const auto engine = booksWithBodies({b, body("另", {"24"})});
    const ci::FindResult result = engine->findCipai("兼兼兼兼，兼兼", defaults());
    ASSERT_EQ(result.candidates.size(), 2u);
    const ci::FindResult::Slot& shortRules = result.candidates[0].slots[0];
    EXPECT_EQ(shortRules.ruleStr, "●◎");
    EXPECT_EQ(shortRules.actualStr, "●●??");
    EXPECT_EQ(shortRules.yunType, 0);
    EXPECT_EQ(result.candidates[1].slots[0].actualStr, "○○");
}

TEST(FindCandidate, RatioOfABodyWithoutCharactersIsZero) {
    ci::Body b = body("调", {"22"});
    b.number = 0;
    const auto engine = booksWithBodies({b});
    const ci::FindResult result = engine->findCipai("平平", defaults());
    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.candidates[0].ratio, 0.0);
}

struct TitleCase {
    const char* title;
    bool common;
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.title << (c.common ? " (common)" : " (not common)"); }

class FindCommonTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(FindCommonTitle, MatchesWholeTitlesOnly) {
    EXPECT_EQ(ci::isCommonTitle(GetParam().title), GetParam().common);
}

INSTANTIATE_TEST_SUITE_P(Titles, FindCommonTitle,
                         ::testing::Values(TitleCase{"江城子", true}, TitleCase{"风流子", true},
                                           TitleCase{"木兰花", true}, TitleCase{"减字木兰花", true},
                                           TitleCase{"木兰花慢", true}, TitleCase{"暗香", true},
                                           TitleCase{"木兰花令", false}, TitleCase{"江城", false},
                                           TitleCase{"浣溪沙 ", false}, TitleCase{"", false}));

// --- Ordering and limit ------------------------------------------------------

struct OrderCase {
    const char* name;
    std::vector<ci::Body> bodies;   // in table order
    std::string text;
    bool commonFirst;
    Texts order;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class FindOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(FindOrder, RanksTheCandidates) {
    const OrderCase& c = GetParam();
    const auto engine = booksWithBodies(c.bodies);
    ci::FindOptions options;
    options.commonFirst = c.commonFirst;
    EXPECT_EQ(titlesOf(engine->findCipai(c.text, options)), c.order);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FindOrder,
    ::testing::Values(
        // One sentence placed each: score 4 − 0 − 2 for the longer body against 4 − 0 − 0.
        OrderCase{"ScoreAmongEqualPlacement", {body("长", {"44", "44", "44"}), body("短", {"44", "44"})}, "平平", true,
                  {"短", "长"}},
        // One sentence placed each and both score -4 (input 平，平平): 2 of 7
        // characters placed against 1 of 4, so the larger body goes first.
        OrderCase{"RatioAfterScore", {body("小", {"4", "111"}), body("大", {"44", "11111"})}, "平，平平", true,
                  {"大", "小"}},
        // A long body that holds both sentences goes before a short one that
        // holds one, though its score is lower (2 − 0 − 8 against 1 − 1 − 0).
        OrderCase{"PlacedBeforeScore", {body("一句", {"4"}), body("二句长", {"4", "4", "4444", "4444"})}, "平，仄",
                  true, {"二句长", "一句"}},
        // Two sentences placed against one, whatever the tune.
        OrderCase{"PlacedBeforeCommon", {body("浣溪沙", {"44"}), body("二句", {"4", "4"})}, "平，仄，平平", true,
                  {"二句", "浣溪沙"}},
        // Both place one sentence; the common tune goes first though the other scores higher.
        OrderCase{"CommonBeforeScore", {body("小", {"44"}), body("浣溪沙", {"44", "4444"})}, "平平", true,
                  {"浣溪沙", "小"}},
        OrderCase{"ScoreWhenCommonIgnored", {body("浣溪沙", {"44", "4444"}), body("小", {"44"})}, "平平", false,
                  {"小", "浣溪沙"}},
        // Both score -3 and ratio 33.3 with one sentence placed (input 平，平平).
        OrderCase{"SizeLast", {body("大", {"44", "4444"}), body("小", {"4", "11"})}, "平，平平", false,
                  {"小", "大"}},
        OrderCase{"CommonStillFilledButIgnored", {body("甲调", {"44"}), body("浣溪沙", {"44"})}, "平平", false,
                  {"甲调", "浣溪沙"}},
        OrderCase{"TiesKeepTableOrder", {body("丙调", {"44"}), body("甲调", {"44"}), body("乙调", {"44"})}, "平平",
                  true, {"丙调", "甲调", "乙调"}}),
    ::testing::PrintToStringParamName());

struct LimitCase {
    const char* name;
    int bodies;
    std::int32_t limit;
    std::size_t returned;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class FindLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(FindLimit, CutsTheOrderedList) {
    const LimitCase& c = GetParam();
    std::vector<ci::Body> bodies;
    // Growing bodies, so the best come first in table order too.
    for (int i = 0; i < c.bodies; ++i) {
        bodies.push_back(body("调" + std::to_string(i), Texts(1 + i % 7, "44")));
    }
    const auto engine = booksWithBodies(bodies);
    ci::FindOptions options;
    options.limit = c.limit;
    const ci::FindResult result = engine->findCipai("平平", options);
    EXPECT_EQ(result.totalMatched, c.bodies);
    ASSERT_EQ(result.candidates.size(), c.returned);
    EXPECT_EQ(result.candidates[0].title, "调0");
    EXPECT_EQ(result.candidates[0].sentenceNum, 1);
}

INSTANTIATE_TEST_SUITE_P(Limits, FindLimit,
                         ::testing::Values(LimitCase{"One", 5, 1, 1}, LimitCase{"Two", 5, 2, 2},
                                           LimitCase{"AboveTheCount", 5, 100, 5},
                                           LimitCase{"ZeroMeansThirty", 35, 0, 30},
                                           LimitCase{"NegativeMeansThirty", 35, -4, 30},
                                           LimitCase{"DefaultThirty", 40, 30, 30}),
                         ::testing::PrintToStringParamName());

}  // namespace
