// UTF-8 character helpers, the punctuation stripper and the notation of
// rule, tone and rhyme codes. Truncated characters sit behind long prefixes
// so the texts live on the heap, where a sanitizer sees any read past them.
#include <cstdint>
#include <string>
#include <vector>

#include "ci_engine_internal.h"
#include "engine_test_support.h"

namespace {

const std::string kPad(20, '-');  // forces heap storage of the texts below

TEST(Utf8Split, CutsByTheLeadByteAndNeverPastTheEnd) {
    struct Case {
        std::string text;
        std::vector<std::string> chars;
    };
    const Case cases[] = {
        {"床前", {"床", "前"}},
        {"", {}},
        {"a床", {"a", "床"}},
        {"\xF0\xA0\x80\x80", {"\xF0\xA0\x80\x80"}},             // U+20000
        {"é", {"é"}},
        {"\xE5\xBA", {"\xE5", "\xBA"}},                          // truncated: one-byte pieces
        {"\xE4" "ab", {"\xE4" "ab"}},                            // continuation bytes not checked
        {"\x80\xBF", {"\x80", "\xBF"}},                          // stray continuation bytes
        {"\xF8\xFF", {"\xF8", "\xFF"}},                          // not a lead byte
        {kPad + "\xF0\xA0\x80", {}},                             // filled below
    };
    for (const Case& c : cases) {
        std::vector<std::string> expected = c.chars;
        if (c.text.size() > kPad.size()) {
            expected.assign(kPad.size(), "-");
            for (const char* piece : {"\xF0", "\xA0", "\x80"}) expected.push_back(piece);
        }
        EXPECT_EQ(ci::utf8_split(c.text), expected) << c.text;
    }
}

TEST(ShiUtf8Cp, DecodesTheCharacterAtAnOffset) {
    struct Case {
        std::string text;
        std::uint64_t offset;
        std::uint32_t codePoint;
        std::uint64_t length;
    };
    const Case cases[] = {
        {"床", 0, 0x5E8A, 3},
        {"\xF0\xA0\x80\x80", 0, 0x20000, 4},
        {"a", 0, 'a', 1},
        {"é", 0, 0xE9, 2},
        {"\xE4\xB8", 0, 0xE4, 1},           // truncated
        {"\xE4\xB8", 1, 0xB8, 1},
        {"\xE4" "ab", 0, 0x4862, 3},        // continuation bytes not checked
        {"\xFF", 0, 0xFF, 1},
        {kPad + "\xF0\xA0\x80", kPad.size(), 0xF0, 1},
        {kPad + "\xC3", kPad.size(), 0xC3, 1},
    };
    for (const Case& c : cases) {
        std::uint64_t length = 0;
        EXPECT_EQ(ci::shi_utf8_cp(c.text, c.offset, length), c.codePoint) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }
}

TEST(ShiCharAt, FetchesTheNthCharacter) {
    struct Case {
        std::string text;
        std::uint64_t n;
        std::string expected;
    };
    const Case cases[] = {
        {"床前明月光", 0, "床"}, {"床前明月光", 4, "光"}, {"床前明月光", 5, ""}, {"", 0, ""},
        {"a\xE4\xB8", 1, "\xE4"}, {"a\xE4\xB8", 2, "\xB8"}, {kPad + "\xE4", kPad.size(), "\xE4"},
    };
    for (const Case& c : cases) {
        std::string out = "old";
        ci::shi_char_at(c.text, c.n, out);
        EXPECT_EQ(out, c.expected) << c.text << " " << c.n;
    }
}

TEST(PreHandle, DropsBlanksLineBreaksAndSeparatingPunctuation) {
    const ci::Engine e;
    const std::pair<std::string, std::string> cases[] = {
        {"春眠，不觉晓。\r\n处处闻啼鸟", "春眠不觉晓处处闻啼鸟"},
        {"《浣溪沙》", "浣溪沙"},
        {"a, b", "ab"},
        {"江城子：密州出猎", "江城子：密州出猎"},
        {" ,.\u3000，。;；\r\n?？！!．\t、《》<>", ""},
        {"“一”—…·(（[】:", "“一”—…·(（[】:"},
        {kPad + "\xE6", kPad + "\xE6"},           // truncated last character kept
        {"\xE3\x80", "\xE3\x80"},                 // a cut-off 、 is not 、
        {"\xE3\x80\x81\xE3", "\xE3"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(e.preHandle(text), expected) << text;
}

TEST(SplitInputToSentences, GivesOneTextWithoutPunctuationAndColons) {
    const ci::Engine e;
    EXPECT_EQ(e.splitInputToSentences("江城子：密州出猎，老夫聊发少年狂"),
              std::vector<std::string>{"江城子密州出猎老夫聊发少年狂"});
    EXPECT_EQ(e.splitInputToSentences("a:b"), std::vector<std::string>{"ab"});
    EXPECT_TRUE(e.splitInputToSentences("，。：: \n").empty());
    EXPECT_TRUE(e.splitInputToSentences("").empty());
}

// ---- notation ----

TEST(Notation, RuleSigns) {
    const std::pair<std::uint8_t, const char*> cases[] = {
        {1, "●"}, {2, "○"}, {3, "◎"}, {4, "⊙"}, {0, "?"}, {5, "?"}, {255, "?"},
    };
    for (const auto& [code, sign] : cases) EXPECT_EQ(ci::ruleSign(code), sign) << int(code);
}

TEST(Notation, ActualSignsShowTheCharacter) {
    struct Case {
        std::uint8_t tone;
        std::uint8_t rule;
        const char* sign;
    };
    const Case cases[] = {
        {1, 2, "●"}, {7, 2, "●"}, {2, 1, "○"}, {6, 1, "○"}, {3, 0, "◎"}, {4, 0, "⊙"},
        {5, 1, "●"}, {5, 3, "●"}, {8, 2, "○"}, {8, 4, "○"},  // both tones: as the position asks
        {5, 0, "?"}, {5, 5, "?"}, {8, 8, "?"},
        {0, 1, "无"}, {9, 1, "无"}, {255, 2, "无"},
    };
    for (const Case& c : cases) EXPECT_EQ(ci::actualSign(c.tone, c.rule), c.sign) << int(c.tone) << "/" << int(c.rule);
}

TEST(Notation, RhymeTypeNames) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {1, "仄韵"}, {2, "平韵"}, {3, "叶韵"}, {4, "入韵"}, {5, "韵"}, {6, "叠韵"}, {7, "换韵"}, {8, "重韵"},
        {0, ""},     {9, ""},     {-1, ""},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(ci::yunTypeName(code), name) << code;
}

TEST(Notation, PartNames) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {1, "第一部"}, {10, "第十部"}, {14, "第十四部"}, {15, "第十五部"}, {19, "第十九部"},
        {0, ""},       {20, ""},       {-1, ""},
    };
    for (const auto& [part, name] : cases) EXPECT_EQ(ci::buFolder(part), name) << part;
}

TEST(Notation, CilinLevelGroupsAreTheEvenOnesBelow28) {
    const std::pair<std::int32_t, bool> cases[] = {{0, true}, {1, false}, {26, true}, {27, false}, {28, false},
                                                   {30, false}, {-2, false}};
    for (const auto& [index, level] : cases) EXPECT_EQ(ci::cilinGroupIsLevel(index), level) << index;
}

}  // namespace
