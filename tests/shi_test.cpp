// The regulated-verse checker. A poem written with 平, 仄, 兼 (both) and
// 某 (no reading) spells its own tone pattern.
#include "ci_engine.h"
#include "ci_engine_internal.h"
#include "shi_books.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Tones = std::vector<std::int32_t>;
using Flags = std::vector<std::uint8_t>;
using Notes = std::vector<std::string>;

const ci::Engine& books() {
    static const std::unique_ptr<ci::Engine> engine = loadBooks();
    return *engine;
}

// A pattern row written as 平 (2), 仄 (1) and 中 (0).
Tones row(const std::string& glyphs) {
    Tones values;
    for (const std::string& g : ci::utf8_split(glyphs)) values.push_back(g == "平" ? 2 : g == "仄" ? 1 : 0);
    return values;
}

ci::ShiFormat shiFormat(const std::string& title, const std::vector<std::string>& rows, Tones yun) {
    ci::ShiFormat format;
    format.yan = static_cast<std::int32_t>(ci::utf8_split(rows.at(0)).size());
    format.lines = static_cast<std::int32_t>(rows.size());
    format.title = title;
    for (const std::string& r : rows) format.pattern.push_back(row(r));
    format.yun = std::move(yun);
    return format;
}

std::unique_ptr<ci::Engine> booksWithFormats(std::vector<ci::ShiFormat> formats) {
    auto engine = loadBooks();
    engine->shiFormats = std::move(formats);
    return engine;
}

std::string poem(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "，";
    return text;
}

// 五绝, first line without rhyme: the lines 2 and 4 rhyme on level tones.
const ci::ShiFormat kZeQi = shiFormat("五绝仄起", {"仄仄平平仄", "平平仄仄平", "平平平仄仄", "仄仄仄平平"},
                                      {0, 2, 0, 2});

ci::ShiResult check(const ci::Engine& engine, const std::string& text) {
    ci::ShiResult result;
    engine.verifyShi(text, result);
    return result;
}

// --- Shape -----------------------------------------------------------------

struct ShapeCase {
    const char* name;
    std::string text;
    std::string message;
    std::int32_t yan;
    std::int32_t lineCount;
    std::string typeName;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ShiShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShiShape, StopsWithItsMessage) {
    const ShapeCase& c = GetParam();
    ci::ShiResult result;
    EXPECT_FALSE(books().verifyShi(c.text, result));
    EXPECT_EQ(result.message, c.message);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.yan, c.yan);
    EXPECT_EQ(result.lineCount, c.lineCount);
    EXPECT_EQ(result.typeName, c.typeName);
    EXPECT_TRUE(result.notes.empty());
    EXPECT_TRUE(result.formatTitle.empty());
}

std::string repeatLine(const std::string& line, int count) {
    return poem(std::vector<std::string>(count, line));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ShiShape,
    ::testing::Values(
        ShapeCase{"Empty", "", "没有读到句子", 0, 0, ""},
        ShapeCase{"NoHanzi", "abc, 123!\n", "没有读到句子", 0, 0, ""},
        ShapeCase{"SixCharacters", "平平仄仄平平，平平仄仄平平", "近体诗只有五言、七言两种；第一句是 6 个字",
                  0, 0, ""},
        ShapeCase{"UnevenThirdLine", "平平仄仄平，平平仄仄平，平平仄仄平平，平平仄仄平",
                  "第 3 句 6 个字，与第一句的 5 字不齐", 0, 0, ""},
        ShapeCase{"ThreeLines", repeatLine("平平仄仄平", 3),
                  "句数是 3；近体诗是四句（绝句）或八句（律诗），排律须为偶数句", 5, 3, ""},
        ShapeCase{"OneLine", "平平仄仄平", "句数是 1；近体诗是四句（绝句）或八句（律诗），排律须为偶数句",
                  5, 1, ""},
        ShapeCase{"SixLines", repeatLine("平平仄仄平平仄", 6),
                  "句数是 6；近体诗是四句（绝句）或八句（律诗），排律须为偶数句", 7, 6, ""},
        ShapeCase{"NineLines", repeatLine("平平仄仄平", 9),
                  "句数是 9；近体诗是四句（绝句）或八句（律诗），排律须为偶数句", 5, 9, ""},
        ShapeCase{"ElevenLines", repeatLine("平平仄仄平", 11),
                  "句数是 11；近体诗是四句（绝句）或八句（律诗），排律须为偶数句", 5, 11, ""},
        ShapeCase{"NoFormatForPailv", repeatLine("平平仄仄平平仄", 12), "没有找到 7言 12 句的谱", 7, 12,
                  "七言排律"},
        ShapeCase{"NoFormatForLvshi", repeatLine("平平仄仄平", 8), "没有找到 5言 8 句的谱", 5, 8,
                  "五言律诗"}),
    ::testing::PrintToStringParamName());

TEST(ShiShape, MissingFormatKeepsTheLinesAndTheirTones) {
    ci::ShiResult result;
    ASSERT_FALSE(books().verifyShi(repeatLine("平仄兼某平仄平", 10), result));
    ASSERT_EQ(result.lines.size(), 10u);
    EXPECT_EQ(result.typeName, "七言排律");
    EXPECT_EQ(result.lines[9].text, "平仄兼某平仄平");
    EXPECT_EQ(result.lines[9].tones, (Tones{2, 1, 3, 0, 2, 1, 2}));
    EXPECT_TRUE(result.lines[9].need.empty());
}

TEST(ShiShape, EmptyFormatTableMeansNoFormat) {
    const auto engine = booksWithFormats({});
    EXPECT_EQ(check(*engine, repeatLine("平平仄仄平", 4)).message, "没有找到 5言 4 句的谱");
}

TEST(ShiShape, ResetsAnEarlierResult) {
    ci::ShiResult result;
    ASSERT_TRUE(books().verifyShi(poem({"仄平仄仄平", "仄平仄仄平", "仄平仄仄平", "仄平仄仄平"}), result));
    ASSERT_FALSE(result.notes.empty());
    EXPECT_FALSE(books().verifyShi("", result));
    EXPECT_TRUE(result.lines.empty());
    EXPECT_TRUE(result.notes.empty());
    EXPECT_TRUE(result.rhymeSummary.empty());
    EXPECT_EQ(result.yan, 0);
    EXPECT_EQ(result.hit, 0);
}

// --- Cutting the text into lines ------------------------------------------

struct CutCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class ShiLines : public ::testing::TestWithParam<CutCase> {};

TEST_P(ShiLines, AreTheRunsOfChineseCharacters) {
    const CutCase& c = GetParam();
    const ci::ShiResult result = check(books(), c.text);
    ASSERT_EQ(result.message, "") << c.name;
    std::vector<std::string> texts;
    for (const ci::ShiLine& line : result.lines) texts.push_back(line.text);
    EXPECT_EQ(texts, c.lines);
}

const std::vector<std::string> kJingYeSi = {"床前明月光", "疑是地上霜", "举头望明月", "低头思故乡"};

INSTANTIATE_TEST_SUITE_P(
    Separators, ShiLines,
    ::testing::Values(
        CutCase{"Punctuation", "床前明月光，疑是地上霜。举头望明月，低头思故乡。", kJingYeSi},
        CutCase{"BlanksAndBreaks", "  床前明月光 疑是地上霜\r\n举头望明月\n\n低头思故乡\n", kJingYeSi},
        CutCase{"LatinLetterSplits", "床前明月光x疑是地上霜1举头望明月?低头思故乡", kJingYeSi},
        CutCase{"IdeographicZeroSplits", "床前明月光〇疑是地上霜〇〇举头望明月，低头思故乡", kJingYeSi},
        // U+20000 and U+F900 belong to a line.
        CutCase{"ExtensionBAndCompatibility", "\xF0\xA0\x80\x80前明月光，疑是地上霜，举头望明月，低头思故\xEF\xA4\x80",
                {"\xF0\xA0\x80\x80前明月光", "疑是地上霜", "举头望明月", "低头思故\xEF\xA4\x80"}},
        // E4 61 62 decodes, unvalidated, to U+4862: one character.
        CutCase{"UnvalidatedContinuation", "床前明\xE4\x61\x62光，疑是地上霜，举头望明月，低头思故乡",
                {"床前明\xE4\x61\x62光", "疑是地上霜", "举头望明月", "低头思故乡"}},
        // A lead byte cut off by the end of the text starts no character.
        CutCase{"TruncatedTail", "床前明月光，疑是地上霜，举头望明月，低头思故乡\xE6", kJingYeSi}),
    ::testing::PrintToStringParamName());

// --- Format choice, need and match -----------------------------------------

TEST(ShiFormatChoice, EqualHitKeepsTheEarlierFormat) {
    const auto engine = booksWithFormats({shiFormat("甲", {"平平平平平", "平平平平平", "平平平平平", "平平平平平"}, {}),
                                          shiFormat("乙", {"平平平平平", "平平平平平", "平平平平平", "平平平平平"}, {})});
    EXPECT_EQ(check(*engine, repeatLine("平平平平平", 4)).formatTitle, "甲");
}

TEST(ShiFormatChoice, StrictlyGreaterHitWins) {
    const auto engine = booksWithFormats({shiFormat("仄", {"仄仄仄仄仄", "仄仄仄仄仄", "仄仄仄仄仄", "仄仄仄仄仄"}, {}),
                                          shiFormat("平", {"平平平平平", "平平平平平", "平平平平平", "平平平平平"}, {}),
                                          shiFormat("七言", {"平平平平平平平", "平平平平平平平", "平平平平平平平",
                                                             "平平平平平平平"}, {})});
    const ci::ShiResult result = check(*engine, repeatLine("平平平平平", 4));
    EXPECT_EQ(result.formatTitle, "平");
    EXPECT_EQ(result.typeName, "五言绝句");
    // Three counted positions a line: the first and third are free.
    EXPECT_EQ(result.hit, 12);
    EXPECT_EQ(result.total, 12);
}

TEST(ShiFormatChoice, TheOnlyCandidateIsTakenWithHitZero) {
    const auto engine = booksWithFormats({shiFormat("仄", {"仄仄仄仄仄", "仄仄仄仄仄", "仄仄仄仄仄", "仄仄仄仄仄"}, {})});
    const ci::ShiResult result = check(*engine, repeatLine("平平平平平", 4));
    EXPECT_EQ(result.formatTitle, "仄");
    EXPECT_EQ(result.hit, 0);
    EXPECT_EQ(result.total, 12);
    EXPECT_FALSE(result.ok);
}

TEST(ShiFormatChoice, DoubleToneIsAHitAndUnknownToneIsNot) {
    const auto engine = booksWithFormats({kZeQi});
    const ci::ShiResult both = check(*engine, repeatLine("兼兼兼兼兼", 4));
    EXPECT_EQ(both.hit, 12);
    EXPECT_EQ(both.total, 12);
    const ci::ShiResult unknown = check(*engine, repeatLine("某某某某某", 4));
    EXPECT_EQ(unknown.hit, 0);
    // Both match every position.
    EXPECT_EQ(both.lines[0].match, (Flags{1, 1, 1, 1, 1}));
    EXPECT_EQ(unknown.lines[0].match, (Flags{1, 1, 1, 1, 1}));
}

struct MatchCase {
    const char* name;
    std::string pattern;   // row of the only format, repeated on every line
    std::string line;      // text of every line
    Tones need;
    Flags match;
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class ShiMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ShiMatch, FlagsEveryPositionOfTheRow) {
    const MatchCase& c = GetParam();
    const auto engine = booksWithFormats(
        {shiFormat("谱", std::vector<std::string>(4, c.pattern), {})});
    engine->shiFormats[0].yan = static_cast<std::int32_t>(ci::utf8_split(c.line).size());
    const ci::ShiResult result = check(*engine, repeatLine(c.line, 4));
    ASSERT_EQ(result.message, "");
    EXPECT_EQ(result.lines[0].need, c.need);
    EXPECT_EQ(result.lines[0].match, c.match);
    bool allMatch = true;
    for (std::uint8_t flag : c.match) allMatch = allMatch && flag;
    EXPECT_EQ(result.ok, allMatch);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ShiMatch,
    ::testing::Values(
        MatchCase{"Exact", "仄仄平平仄", "仄仄平平仄", {0, 1, 0, 2, 1}, {1, 1, 1, 1, 1}},
        MatchCase{"FreePositionsExcused", "仄仄平平仄", "平仄仄平仄", {0, 1, 0, 2, 1}, {1, 1, 1, 1, 1}},
        MatchCase{"CountedPositionsFail", "仄仄平平仄", "仄平平仄平", {0, 1, 0, 2, 1}, {1, 0, 1, 0, 0}},
        MatchCase{"SevenCharacterFreeFifth", "平平仄仄仄平平", "仄平平仄平平平", {0, 2, 0, 1, 0, 2, 2},
                  {1, 1, 1, 1, 1, 1, 1}},
        // A row that ends on a free position does not excuse it.
        MatchCase{"ShortRowLastFreeNotExcused", "平平平", "仄平仄仄平", {0, 2, 0}, {1, 1, 0}},
        // A 0 demand at a counted position takes no definite tone.
        MatchCase{"ZeroDemand", "仄中平平中", "仄仄平平兼", {0, 0, 0, 2, 0}, {1, 0, 1, 1, 1}},
        // A row longer than the line matches the positions past it.
        MatchCase{"RowLongerThanLine", "仄仄平平仄仄平", "仄仄平平仄", {0, 1, 0, 2, 1, 1, 2},
                  {1, 1, 1, 1, 1, 1, 1}}),
    ::testing::PrintToStringParamName());

TEST(ShiFormatChoice, LinesPastTheLastRowHaveNoDemand) {
    ci::ShiFormat shortFormat = shiFormat("半", {"平平平平平", "平平平平平"}, {2, 2});
    shortFormat.lines = 4;
    const auto engine = booksWithFormats({shortFormat});
    const ci::ShiResult result = check(*engine, poem({"平平平平平", "平平平平平", "仄仄仄仄仄", "仄仄仄仄平"}));
    EXPECT_EQ(result.total, 6);
    EXPECT_TRUE(result.lines[2].need.empty());
    EXPECT_TRUE(result.lines[3].match.empty());
    EXPECT_EQ(result.lines[3].rhymeTone, 0);
    EXPECT_TRUE(result.ok);
}

// --- Rhyme -----------------------------------------------------------------

TEST(ShiRhyme, FirstLineRhymesOnlyWhenItsMarkAsks) {
    const auto engine = booksWithFormats({kZeQi});
    const ci::ShiResult result = check(*engine, poem({"仄仄平平东", "平平仄仄同", "平平平仄仄", "仄仄仄平风"}));
    EXPECT_EQ(result.lines[0].rhyme, "");
    EXPECT_EQ(result.lines[1].rhyme, "一东");
    EXPECT_EQ(result.lines[3].rhyme, "一东");
    EXPECT_EQ(result.lines[1].rhymeTone, 2);
    EXPECT_EQ(result.rhymeSummary, "全篇用韵：韵脚同属 平水韵 一东（2 个韵脚）");
}

// Eight lines whose feet of lines 4, 6 and 8 share 一东: the foot of line 2
// is the one off the rhyme, although it comes first.
TEST(ShiRhyme, TheFirstFootOfAnUnrhymedFirstLineCanBeOff) {
    const auto engine = booksWithFormats(
        {shiFormat("律", std::vector<std::string>(8, "中中中中中"), {0, 2, 0, 2, 0, 2, 0, 2})});
    std::vector<std::string> lines;
    for (const std::string& last : ci::utf8_split("平江平东平同平风")) lines.push_back("平兼平仄" + last);
    const ci::ShiResult result = check(*engine, poem(lines));
    EXPECT_EQ(result.rhymeSummary, "出韵：江 与其它韵脚不同部");
    EXPECT_EQ(result.notes, (Notes{"出韵：江"}));
}

struct RhymeCase {
    const char* name;
    std::string lastChars;             // of lines 1 to 4; line 3 is no foot
    std::string summary;
    std::vector<std::string> rhymes;   // rhyme of each line
    Notes notes;
};

void PrintTo(const RhymeCase& c, std::ostream* os) { *os << c.name; }

class ShiRhyme : public ::testing::TestWithParam<RhymeCase> {};

// Every line reads 平兼平仄 before its last character (兼 leaves 粘 and 对
// unjudged); the only format rhymes on lines 1, 2 and 4.
TEST_P(ShiRhyme, ComparesEveryFootWithTheRhymeMostFeetShare) {
    const RhymeCase& c = GetParam();
    const auto engine = booksWithFormats({shiFormat("无谱", {"中中中中中", "中中中中中", "中中中中中", "中中中中中"},
                                                    {2, 2, 0, 2})});
    std::vector<std::string> lines;
    for (const std::string& last : ci::utf8_split(c.lastChars)) lines.push_back("平兼平仄" + last);
    const ci::ShiResult result = check(*engine, poem(lines));
    ASSERT_EQ(result.message, "");
    EXPECT_EQ(result.rhymeSummary, c.summary);
    std::vector<std::string> rhymes;
    for (const ci::ShiLine& line : result.lines) rhymes.push_back(line.rhyme);
    EXPECT_EQ(rhymes, c.rhymes);
    EXPECT_EQ(result.notes, c.notes);
}

INSTANTIATE_TEST_SUITE_P(
    Feet, ShiRhyme,
    ::testing::Values(
        // One rhyme of 平水韵 is named before the part of 词林正韵.
        RhymeCase{"OneRhymeOfPingShui", "东同平风", "全篇用韵：韵脚同属 平水韵 一东（3 个韵脚）",
                  {"一东", "一东", "", "一东"}, {}},
        // The level and the oblique group of one part rhyme; 动 is in no
        // rhyme of 平水韵, so no neighbouring rhymes are named.
        RhymeCase{"LevelAndObliqueOfOnePart", "东动平冬", "全篇用韵：韵脚同属 词林正韵 第一部（3 个韵脚）",
                  {"第一部", "第一部", "", "第一部"}, {}},
        RhymeCase{"NeighbouringRhymes", "东冬平同", "全篇用韵：韵脚同属 词林正韵 第一部（3 个韵脚）",
                  {"第一部", "第一部", "", "第一部"}, {"邻韵：东、同 一东，冬 二冬"}},
        // A first line in the neighbouring rhyme: the rhymes in book order.
        RhymeCase{"FirstLineInTheNeighbouringRhyme", "冬东平同", "全篇用韵：韵脚同属 词林正韵 第一部（3 个韵脚）",
                  {"第一部", "第一部", "", "第一部"}, {"邻韵：东、同 一东，冬 二冬"}},
        RhymeCase{"OneFootOff", "东江平同", "出韵：江 与其它韵脚不同部", {"第一部", "第二部", "", "第一部"},
                  {"出韵：江"}},
        // No two feet rhyme: each is off against the first.
        RhymeCase{"NoFeetRhyme", "东江平屋", "出韵：江、屋 与其它韵脚不同部", {"第一部", "第二部", "", "第十五部"},
                  {"出韵：江、屋"}},
        // The feet of lines 2 and 4 rhyme and the first does not: an
        // unrhymed first line, not two feet off the rhyme.
        RhymeCase{"FirstLineOutsideTheRhyme", "东江平阳", "全篇用韵：韵脚同属 词林正韵 第二部（2 个韵脚）",
                  {"", "第二部", "", "第二部"}, {}},
        RhymeCase{"FirstFootInNoBook", "某东平东", "全篇用韵：韵脚同属 平水韵 一东（2 个韵脚）", {"", "一东", "", "一东"},
                  {}},
        // 窗 is only in 平水韵, where it shares 三江 with 江.
        RhymeCase{"SharedOnlyInPingShui", "江窗平江", "全篇用韵：韵脚同属 平水韵 三江（3 个韵脚）",
                  {"三江", "三江", "", "三江"}, {}},
        // 双 rhymes with 江 and with 东, but the first hits of the feet differ:
        // the second line's rhyme is named, with its book.
        RhymeCase{"PairedButNoSharedGroup", "双江平东", "全篇用韵：韵脚同属 词林正韵 第二部（3 个韵脚）",
                  {"第一部", "第二部", "", "第一部"}, {}}),
    ::testing::PrintToStringParamName());

// --- Line notes ------------------------------------------------------------

struct NoteCase {
    const char* name;
    std::string probe;   // the second line, whose rhyme mark is 2
    Notes notes;
};

void PrintTo(const NoteCase& c, std::ostream* os) { *os << c.name; }

class ShiNotes : public ::testing::TestWithParam<NoteCase> {};

TEST_P(ShiNotes, WarnAboutTheLine) {
    const NoteCase& c = GetParam();
    const bool seven = ci::utf8_split(c.probe).size() == 7;
    const std::string neutral = seven ? "平兼平仄平仄平" : "平兼平仄平";
    const std::string pattern = seven ? "中中中中中中中" : "中中中中中";
    const auto engine = booksWithFormats({shiFormat("谱", std::vector<std::string>(4, pattern), {0, 2, 0, 0})});
    const ci::ShiResult result = check(*engine, poem({neutral, c.probe, neutral, neutral}));
    ASSERT_EQ(result.message, "");
    EXPECT_EQ(result.notes, c.notes);
}

const std::string kGuPing2 = "第2句犯孤平（韵句成了「仄平仄仄平」，须在本句或对句拗救）";

INSTANTIATE_TEST_SUITE_P(
    Tails, ShiNotes,
    ::testing::Values(
        NoteCase{"GuPing", "仄平仄仄平", {kGuPing2}},
        NoteCase{"GuPingWithDoubleTone", "仄兼仄仄平", {kGuPing2}},
        NoteCase{"LevelFirstIsNoGuPing", "平平仄仄平", {}},
        NoteCase{"UnknownSecondIsNoGuPing", "仄某仄仄平", {}},
        NoteCase{"GuPingIgnoresTheLastPosition", "仄平仄仄兼", {kGuPing2}},
        NoteCase{"ThreeObliqueTailThenGuPing", "仄平仄仄仄", {"第2句三仄尾（末三字皆仄）", kGuPing2}},
        NoteCase{"ThreeLevelTail", "仄仄平平平", {"第2句三平尾（末三字皆平），近体诗忌"}},
        NoteCase{"DoubleToneBreaksTheTail", "仄仄兼平平", {}},
        NoteCase{"SevenCharacterGuPing", "平平仄平仄仄平", {"第2句犯孤平（韵句成了「仄平仄仄平」，须在本句或对句拗救）"}},
        NoteCase{"SevenCharacterLevelThird", "仄仄平平仄仄平", {}},
        NoteCase{"SevenCharacterLevelTail", "仄仄仄仄平平平", {"第2句三平尾（末三字皆平），近体诗忌"}}),
    ::testing::PrintToStringParamName());

TEST(ShiNotes, GuPingOnlyOnLevelRhymeLines) {
    const auto engine = booksWithFormats({shiFormat("谱", std::vector<std::string>(4, "中中中中中"), {2, 1, 0, 2})});
    const ci::ShiResult result = check(*engine, poem({"仄兼仄仄平", "仄兼仄仄平", "仄兼仄仄平", "仄兼仄仄平"}));
    EXPECT_EQ(result.notes, (Notes{"第1句犯孤平（韵句成了「仄平仄仄平」，须在本句或对句拗救）",
                                   "第4句犯孤平（韵句成了「仄平仄仄平」，须在本句或对句拗救）"}));
}

TEST(ShiNotes, OffRhymeComesFirstAndNotesLeaveTheVerdict) {
    const auto engine = booksWithFormats({shiFormat("谱", std::vector<std::string>(4, "中中中中中"), {0, 2, 0, 2})});
    const ci::ShiResult result = check(*engine, poem({"平兼平平平", "仄平仄仄东", "平平平平平", "仄仄平仄江"}));
    EXPECT_EQ(result.notes, (Notes{"出韵：江", "第1句三平尾（末三字皆平），近体诗忌", kGuPing2,
                                   "第3句三平尾（末三字皆平），近体诗忌"}));
    EXPECT_FALSE(result.ok);
}

// --- An unrhymed first line ----------------------------------------------

struct FirstLineCase {
    const char* name;
    Tones marks;                       // the only format's rhyme marks
    std::string lastChars;             // of lines 1 to 4
    std::vector<std::string> rhymes;   // rhyme of each line
    std::string summary;
};

void PrintTo(const FirstLineCase& c, std::ostream* os) { *os << c.name; }

class ShiFirstLine : public ::testing::TestWithParam<FirstLineCase> {};

// The pattern rhymes the first line, the poem does not: its first line is
// unrhymed and the other feet rhyme, in level and in oblique rhyme alike.
TEST_P(ShiFirstLine, OutsideTheRhymeOfTheOtherFeetIsUnrhymed) {
    const FirstLineCase& c = GetParam();
    const auto engine = booksWithFormats({shiFormat("谱", std::vector<std::string>(4, "中中中中中"), c.marks)});
    std::vector<std::string> lines;
    for (const std::string& last : ci::utf8_split(c.lastChars)) lines.push_back("平兼平仄" + last);
    const ci::ShiResult result = check(*engine, poem(lines));
    std::vector<std::string> rhymes;
    for (const ci::ShiLine& line : result.lines) rhymes.push_back(line.rhyme);
    EXPECT_EQ(rhymes, c.rhymes);
    EXPECT_EQ(result.rhymeSummary, c.summary);
    EXPECT_TRUE(result.notes.empty());
    EXPECT_EQ(result.lines[0].rhymeTone, c.marks[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Rhymes, ShiFirstLine,
    ::testing::Values(
        FirstLineCase{"LevelRhyme", {2, 2, 0, 2}, "江东平同", {"", "一东", "", "一东"},
                      "全篇用韵：韵脚同属 平水韵 一东（2 个韵脚）"},
        // 上 is of 第二部; 屋 and 竹 share the entering 第十五部.
        FirstLineCase{"ObliqueRhyme", {1, 1, 0, 1}, "上屋平竹", {"", "第十五部", "", "第十五部"},
                      "全篇用韵：韵脚同属 词林正韵 第十五部（2 个韵脚）"}),
    ::testing::PrintToStringParamName());

// Two patterns that differ only in whether the first line rhymes fit a first
// line ending on a double or unknown tone equally: the one that rhymes it
// wins when its last character rhymes with the feet, the other when not,
// whichever comes first in the table.
struct TieCase {
    const char* name;
    std::string firstLine;
    bool rhymedFirst;   // the pattern with the rhymed first line comes first
    std::string title;
};

void PrintTo(const TieCase& c, std::ostream* os) { *os << c.name; }

class ShiFormatTie : public ::testing::TestWithParam<TieCase> {};

TEST_P(ShiFormatTie, GoesToThePatternThatRhymesTheFirstLineAsThePoemDoes) {
    const TieCase& c = GetParam();
    const ci::ShiFormat rhymed =
        shiFormat("入韵", {"仄仄仄平平", "平平仄仄平", "平平平仄仄", "仄仄仄平平"}, {2, 2, 0, 2});
    const auto engine = booksWithFormats(c.rhymedFirst ? std::vector<ci::ShiFormat>{rhymed, kZeQi}
                                                       : std::vector<ci::ShiFormat>{kZeQi, rhymed});
    const ci::ShiResult result = check(*engine, poem({c.firstLine, "平平仄仄东", "平平平仄仄", "仄仄仄平同"}));
    EXPECT_EQ(result.formatTitle, c.title);
    EXPECT_TRUE(result.notes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ties, ShiFormatTie,
    ::testing::Values(
        // 兼 reads both ways and rhymes with 东 in 第一部.
        TieCase{"RhymingDoubleToneUnrhymedListedFirst", "仄仄平平兼", false, "入韵"},
        TieCase{"RhymingDoubleToneRhymedListedFirst", "仄仄平平兼", true, "入韵"},
        TieCase{"UnknownToneRhymedListedFirst", "仄仄平平某", true, "五绝仄起"},
        TieCase{"UnknownToneUnrhymedListedFirst", "仄仄平平某", false, "五绝仄起"}),
    ::testing::PrintToStringParamName());

// --- 拗救 ------------------------------------------------------------------

// Eight lines 仄起, first line unrhymed, rhyming on 一东; and the same in
// seven characters.
const ci::ShiFormat kLvShi5 = shiFormat(
    "五律", {"仄仄平平仄", "平平仄仄平", "平平平仄仄", "仄仄仄平平", "仄仄平平仄", "平平仄仄平", "平平平仄仄", "仄仄仄平平"},
    {0, 2, 0, 2, 0, 2, 0, 2});
const std::vector<std::string> kLvShi5Poem = {"仄仄平平仄", "平平仄仄东", "平平平仄仄", "仄仄仄平同",
                                              "仄仄平平仄", "平平仄仄风", "平平平仄仄", "仄仄仄平中"};
const ci::ShiFormat kLvShi7 = shiFormat(
    "七律", {"仄仄平平平仄仄", "平平仄仄仄平平", "平平仄仄平平仄", "仄仄平平仄仄平", "仄仄平平平仄仄", "平平仄仄仄平平",
             "平平仄仄平平仄", "仄仄平平仄仄平"},
    {0, 2, 0, 2, 0, 2, 0, 2});
const std::vector<std::string> kLvShi7Poem = {"仄仄平平平仄仄", "平平仄仄仄平东", "平平仄仄平平仄", "仄仄平平仄仄同",
                                              "仄仄平平平仄仄", "平平仄仄仄平风", "平平仄仄平平仄", "仄仄平平仄仄中"};

struct LicenceCase {
    const char* name;
    bool seven;
    std::vector<std::pair<std::size_t, std::string>> changed;   // 0-based line, its text
    bool ok;
    Notes notes;
};

void PrintTo(const LicenceCase& c, std::ostream* os) { *os << c.name; }

class ShiLicences : public ::testing::TestWithParam<LicenceCase> {};

TEST_P(ShiLicences, AcceptTheFormsTheHandbooksAllowAndNameThem) {
    const LicenceCase& c = GetParam();
    const auto engine = booksWithFormats({kLvShi5, kLvShi7});
    std::vector<std::string> lines = c.seven ? kLvShi7Poem : kLvShi5Poem;
    for (const auto& change : c.changed) lines[change.first] = change.second;
    const ci::ShiResult result = check(*engine, poem(lines));
    ASSERT_EQ(result.formatTitle, c.seven ? "七律" : "五律");
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(result.notes, c.notes);
    EXPECT_EQ(result.rhymeSummary, "全篇用韵：韵脚同属 平水韵 一东（4 个韵脚）");
}

const std::string kGuPing6 = "第6句犯孤平（韵句成了「仄平仄仄平」，须在本句或对句拗救）";

INSTANTIATE_TEST_SUITE_P(
    Forms, ShiLicences,
    ::testing::Values(
        LicenceCase{"Regular", false, {}, true, {}},
        LicenceCase{"TeAo", false, {{2, "平平仄平仄"}}, true, {"第3句特拗（平平仄平仄）"}},
        LicenceCase{"TeAoWithDoubleTones", false, {{6, "兼平兼平仄"}}, true, {"第7句特拗（平平仄平仄）"}},
        // The first character stays free, as in 故人具鸡黍.
        LicenceCase{"TeAoOnAnObliqueFirst", false, {{2, "仄平仄平仄"}}, true, {"第3句特拗（平平仄平仄）"}},
        LicenceCase{"TeAoNeedsTheThirdOblique", false, {{2, "平平平平仄"}}, false, {}},
        LicenceCase{"GuPingRescuedInItsLine", false, {{1, "仄平平仄东"}}, true, {"第2句孤平自救（仄平平仄平）"}},
        LicenceCase{"GuPingUnrescued", false, {{5, "仄平仄仄风"}}, true, {kGuPing6}},
        LicenceCase{"FourthRescuedByTheNextLine", false, {{4, "仄仄平仄仄"}, {5, "平平平仄风"}}, true,
                    {"第5句拗，第6句第三字平声救"}},
        LicenceCase{"ThirdRescuedByTheNextLine", false, {{4, "仄仄仄平仄"}, {5, "平平平仄风"}}, true,
                    {"第5句拗，第6句第三字平声救"}},
        LicenceCase{"ThirdAndFourthRescuedByTheNextLine", false, {{0, "仄仄仄仄仄"}, {1, "平平平仄东"}}, true,
                    {"第1句三仄尾（末三字皆仄）", "第1句拗，第2句第三字平声救"}},
        // The rescue also makes good the next line's own oblique first character.
        LicenceCase{"RescueThatAlsoRescuesGuPing", false, {{4, "仄仄平仄仄"}, {5, "仄平平仄风"}}, true,
                    {"第5句拗，第6句第三字平声救", "第6句孤平自救（仄平平仄平）"}},
        LicenceCase{"FourthUnrescued", false, {{4, "仄仄平仄仄"}}, false, {}},
        // An oblique third character alone fits the pattern.
        LicenceCase{"ThirdUnrescued", false, {{4, "仄仄仄平仄"}, {5, "仄平仄仄风"}}, true, {kGuPing6}},
        LicenceCase{"SevenTeAo", true, {{0, "平仄平平仄平仄"}}, true, {"第1句特拗（仄仄平平仄平仄）"}},
        LicenceCase{"SevenTeAoOnAnObliqueThird", true, {{0, "平仄仄平仄平仄"}}, true, {"第1句特拗（仄仄平平仄平仄）"}},
        LicenceCase{"SevenTeAoNeedsTheFifthOblique", true, {{0, "平仄平平平平仄"}}, false, {}},
        LicenceCase{"SevenGuPingRescuedInItsLine", true, {{3, "平仄仄平平仄同"}}, true,
                    {"第4句孤平自救（仄仄仄平平仄平）"}},
        LicenceCase{"SevenRescuedByTheNextLine", true, {{2, "平平仄仄平仄仄"}, {3, "仄仄平平平仄同"}}, true,
                    {"第3句拗，第4句第五字平声救"}},
        LicenceCase{"SevenUnrescued", true, {{2, "平平仄仄平仄仄"}}, false, {}}),
    ::testing::PrintToStringParamName());

// --- 粘 and 对 --------------------------------------------------------------

struct JoinCase {
    const char* name;
    std::vector<std::string> lines;
    Notes notes;
};

void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }

class ShiJoins : public ::testing::TestWithParam<JoinCase> {};

TEST_P(ShiJoins, AreNamedAtTheirCouplet) {
    const JoinCase& c = GetParam();
    const auto engine = booksWithFormats({kZeQi});
    const ci::ShiResult result = check(*engine, poem(c.lines));
    EXPECT_EQ(result.notes, c.notes);
    EXPECT_EQ(result.ok, c.notes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Couplets, ShiJoins,
    ::testing::Values(
        JoinCase{"Kept", {"仄仄平平仄", "平平仄仄东", "平平平仄仄", "仄仄仄平同"}, {}},
        // The second couplet starts again as the first did.
        JoinCase{"ShiNian", {"仄仄平平仄", "平平仄仄东", "仄仄平平仄", "平平仄仄同"},
                 {"第3、4句失粘（第二字与第2句平仄相反）"}},
        JoinCase{"ShiDuiInTheFirstCouplet", {"仄平平平仄", "平平仄仄东", "平平平仄仄", "仄仄仄平同"},
                 {"第1、2句失对（第二字同为平声）"}},
        JoinCase{"ShiDuiInTheLastCouplet", {"仄仄平平仄", "平平仄仄东", "平平平仄仄", "仄平仄平同"},
                 {"第3、4句失对（第二字同为平声）"}},
        JoinCase{"ShiNianAndShiDui", {"仄仄平平仄", "平平仄仄东", "仄仄平平仄", "仄仄仄平同"},
                 {"第3、4句失粘（第二字与第2句平仄相反）", "第3、4句失对（第二字同为仄声）"}},
        // A second character of both tones leaves its joins unjudged.
        JoinCase{"DoubleToneIsNotJudged", {"仄仄平平仄", "平平仄仄东", "平兼平仄仄", "仄兼仄平同"}, {}}),
    ::testing::PrintToStringParamName());

// --- Verdict ---------------------------------------------------------------

TEST(ShiVerdict, AFittingPoemPasses) {
    ci::ShiResult result;
    EXPECT_TRUE(books().verifyShi(poem({"仄仄平平仄", "平平仄仄东", "平平平仄仄", "仄仄仄平同"}), result));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(result.formatTitle, "五绝仄起首句不入韵");
    EXPECT_EQ(result.typeName, "五言绝句");
    EXPECT_EQ(result.yan, 5);
    EXPECT_EQ(result.lineCount, 4);
    EXPECT_EQ(result.hit, result.total);
    EXPECT_EQ(result.lines[2].tones, (Tones{2, 2, 2, 1, 1}));
    EXPECT_EQ(result.lines[2].need, (Tones{0, 2, 0, 1, 1}));
    EXPECT_TRUE(result.notes.empty());
}

TEST(ShiVerdict, OneWrongToneFailsButTheCheckRuns) {
    ci::ShiResult result;
    EXPECT_TRUE(books().verifyShi(poem({"仄仄平平仄", "平平仄平东", "平平平仄仄", "仄仄仄平同"}), result));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.lines[1].match, (Flags{1, 1, 1, 0, 1}));
    EXPECT_EQ(result.hit + 1, result.total);
}

TEST(ShiVerdict, AnOffRhymeFootFailsEvenWhenEveryToneFits) {
    ci::ShiResult result;
    EXPECT_TRUE(books().verifyShi(poem({"仄仄平平仄", "平平仄仄东", "平平平仄仄", "仄仄仄平江"}), result));
    EXPECT_EQ(result.hit, result.total);
    EXPECT_EQ(result.rhymeSummary, "出韵：江 与其它韵脚不同部");
    EXPECT_FALSE(result.ok);
}

}  // namespace
