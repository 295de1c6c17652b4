// The lookup indexes against the plain table scans: the same answer for
// every text, malformed lists and texts included, and the scan wherever the
// tables no longer are what the index was built from.
#include <set>
#include <string>
#include <vector>

#include "ci_engine_internal.h"
#include "ci_engine_lookup.h"
#include "engine_test_support.h"

namespace {

using enginetest::DataDir;
using enginetest::groupsJson;
using enginetest::loadQuietly;

// Lists with truncated and malformed sequences, stray continuation bytes,
// 2- and 4-byte characters and notes; the same lists go into both books.
const std::map<int, std::string> kOddLists = {
    {0, "东 同[a]童 [僮]"},
    {1, "\xE4" "ab 东"},               // lead byte before ASCII: one character by length
    {2, "x\xE4"},                      // truncated at the end
    {3, "\xBF\xE4\xB8"},               // stray continuation, then a truncated character
    {4, "\xF0\xA0\x80\x80丁"},          // U+20000
    {5, "é丁"},
    {6, "[[东]]"},
    {7, "东[同"},
    {8, "一\xE4\xB8"},
    {9, "\xE4\xB8\xE4\xB8\x80"},       // a character behind a cut-off one
};
const std::map<int, std::string> kOddTraditional = {{0, "東"}, {3, "一"}, {9, "東\xF0\xA0"}};

// Texts to ask: every byte value, every piece of up to seven bytes of each
// list (raw and cleaned, at every offset), and a few more shapes.
std::set<std::string> probeTexts() {
    std::set<std::string> texts = {"", "东同", "丫", "东东", "\xF0\xA0\x80", "\xF0\xA0\x80\x80\xE4"};
    for (int b = 0; b < 256; ++b) texts.insert(std::string(1, static_cast<char>(b)));
    for (const auto* lists : {&kOddLists, &kOddTraditional}) {
        for (const auto& [index, raw] : *lists) {
            for (const std::string& list : {raw, ci::YunSearchable(raw)}) {
                for (std::size_t pos = 0; pos < list.size(); ++pos) {
                    for (std::size_t len = 1; len <= 7 && pos + len <= list.size(); ++len) texts.insert(list.substr(pos, len));
                }
            }
        }
    }
    return texts;
}

void expectBooksAgree(const ci::Engine& e, const std::set<std::string>& texts) {
    for (const std::string& text : texts) {
        std::vector<std::int32_t> indexed{-1};
        std::vector<std::int32_t> scanned;
        EXPECT_EQ(e.findCiValue(text, indexed), ci::plain::findCiValue(e, text, scanned)) << text;
        EXPECT_EQ(indexed, scanned) << text;
        indexed = {-1};
        EXPECT_EQ(e.findPingShuiValue(text, indexed), ci::plain::findPingShuiValue(e, text, scanned)) << text;
        EXPECT_EQ(indexed, scanned) << text;
    }
}

void loadOddBooks(ci::Engine& e, const DataDir& dir) {
    dir.writeRequired();
    dir.write("yun_cilin.json", groupsJson(kOddLists, 33, kOddTraditional));
    dir.write("yun_pingshui.json", groupsJson(kOddLists, 12, kOddTraditional));
    ASSERT_TRUE(e.load(dir.path()));
}

TEST(LookupIndex, BookSearchesAgreeWithTheScanOnOddLists) {
    DataDir dir;
    ci::Engine e;
    loadOddBooks(e, dir);
    ASSERT_EQ(e.cilinGroups[1].simplified, "\xE4" "ab 东");  // the raw bytes arrived
    std::vector<std::int32_t> found;
    EXPECT_TRUE(e.findCiValue("ab", found));                  // inside the "character" E4 61 62
    EXPECT_EQ(found, std::vector<std::int32_t>{1});
    expectBooksAgree(e, probeTexts());
}

TEST(LookupIndex, ReadingsAgreeWithTheScan) {
    DataDir dir("basic");
    dir.write("hanzi.json", "{\"items\": [{\"char\": \"甲\", \"level\": 1}, {\"char\": \"甲\", \"level\": 3},"
                            "{\"char\": \"\", \"level\": 2}, {\"char\": \"乙\xE4\", \"level\": 2},"
                            "{\"char\": \"丙\", \"level\": 0}]}");
    ci::Engine e;
    ASSERT_TRUE(loadQuietly(e, dir.path()));
    for (const std::string ch : {"甲", "", "乙\xE4", "乙", "丙", "东", "旧", "舊", "東", "丫", "\xE4"}) {
        EXPECT_EQ(e.hanziYun(ch), ci::plain::hanziYun(e, ch)) << ch;
        EXPECT_EQ(e.zhongGuYun(ch), ci::plain::zhongGuYun(e, ch)) << ch;
    }
}

TEST(LookupIndex, TablesChangedAfterLoadAreScanned) {
    DataDir dir;
    ci::Engine e;
    loadOddBooks(e, dir);
    e.cilinGroups.push_back(ci::YunGroup{"新", "", "", "", 0, false});
    e.pingShuiGroups.push_back(ci::PingShuiGroup{"新", "", ""});
    e.hanzi.push_back({"新", "xin", 1});
    e.fanQie.push_back({7, "", "", "", 'a', "", 0, 0});
    e.fanToQie.push_back({"新", 7, 0});
    std::vector<std::int32_t> found;
    EXPECT_TRUE(e.findCiValue("新", found));
    EXPECT_EQ(found, std::vector<std::int32_t>{33});
    EXPECT_TRUE(e.findPingShuiValue("新", found));
    EXPECT_EQ(found, std::vector<std::int32_t>{12});
    EXPECT_EQ(e.hanziYun("新"), "P ");
    EXPECT_EQ(e.zhongGuYun("新"), "P ");
    expectBooksAgree(e, probeTexts());
}

TEST(LookupIndex, CopiesAndHandFilledEnginesAnswerAlike) {
    DataDir dir;
    ci::Engine loaded;
    loadOddBooks(loaded, dir);
    ci::Engine copy = loaded;
    copy.cilinGroups[0].simplified = "新";  // the copy's own tables, not the ones indexed
    std::vector<std::int32_t> found;
    EXPECT_TRUE(copy.findCiValue("新", found));
    EXPECT_EQ(found, std::vector<std::int32_t>{0});
    EXPECT_FALSE(loaded.findCiValue("新", found));

    ci::Engine byHand;
    byHand.cilinGroups = loaded.cilinGroups;
    byHand.hanzi = {{"甲", "", 2}};
    EXPECT_TRUE(byHand.findCiValue("东", found));
    EXPECT_EQ(found, (std::vector<std::int32_t>{0, 1, 7}));  // "[[东]]" is one dropped note
    EXPECT_EQ(byHand.hanziYun("甲"), "P ");
}

}  // namespace
