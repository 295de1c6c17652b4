// The bundled data folder: the full rhyme books load, and well-known
// characters get the rhyme groups, tones and readings every reader of 诗词
// expects of them.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ci_engine.h"

namespace {

// Loading the real data takes a while; the suite shares one engine.
class BundledData : public testing::Test {
protected:
    static void SetUpTestSuite() {
        engine_ = new ci::Engine();
        testing::internal::CaptureStdout();
        loaded_ = engine_->load(QORV_DATA_DIR);
        testing::internal::GetCapturedStdout();
    }
    static void TearDownTestSuite() {
        delete engine_;
        engine_ = nullptr;
    }

    static const ci::Engine& engine() { return *engine_; }
    static bool loaded() { return loaded_; }

    // The folders of the groups of one book that hold the character.
    static std::vector<std::string> folders(const std::string& ch, const std::string& book) {
        std::vector<ci::YunHit> hits;
        engine_->queryYunChar(ch, hits);
        std::vector<std::string> out;
        for (const ci::YunHit& h : hits) {
            if (h.table == book) out.push_back(h.folder);
        }
        return out;
    }

private:
    static ci::Engine* engine_;
    static bool loaded_;
};

ci::Engine* BundledData::engine_ = nullptr;
bool BundledData::loaded_ = false;

bool holds(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST_F(BundledData, LoadsBothFullBooksAndEveryTable) {
    ASSERT_TRUE(loaded());
    EXPECT_EQ(engine().yunGroupCount("cilin"), 33);
    EXPECT_EQ(engine().yunGroupCount("pingshui"), 106);
    EXPECT_FALSE(engine().hanzi.empty());
    EXPECT_FALSE(engine().shiFormats.empty());
    EXPECT_FALSE(engine().fanJian.empty());
    EXPECT_FALSE(engine().fanQie.empty());
    EXPECT_FALSE(engine().fanToQie.empty());
    EXPECT_FALSE(engine().renameMap.empty());
    EXPECT_FALSE(engine().hanziFj.empty());
}

struct KnownChar {
    const char* ch;
    const char* cilinPart;   // one 词林正韵 part that must hold it
    const char* pingShui;    // one 平水韵 rhyme that must hold it
    bool level;
    bool oblique;
    bool entering;
};

// Simplified forms, as users type them; 白 and 十 are level in Mandarin but
// entering, so oblique, in verse.
const KnownChar kKnownChars[] = {
    {"东", "第一部", "一东", true, false, false},
    {"月", "第十八部", "六月", false, true, true},
    {"看", "第七部", "十四寒", true, true, false},
    {"思", "第三部", "四支", true, true, false},
    {"杯", "第三部", "十灰", true, false, false},
    {"来", "第五部", "十灰", true, false, false},
    {"家", "第十部", "六麻", true, false, false},
    {"十", "第十七部", "十四缉", false, true, true},
    {"白", "第十七部", "十一陌", false, true, true},
    {"间", "第七部", "十五删", true, true, false},
    // written 潚 and 䰟 in the 廣韻; 潚 is also an entering 屋 reading that 潇 never has
    {"潇", "第八部", "二萧", true, false, false},
    {"魂", "第六部", "十三元", true, false, false},
};

TEST_F(BundledData, KnownCharactersHaveTheirGroupsAndTones) {
    ASSERT_TRUE(loaded());
    for (const KnownChar& k : kKnownChars) {
        SCOPED_TRACE(k.ch);
        EXPECT_TRUE(holds(folders(k.ch, "词林正韵"), k.cilinPart));
        EXPECT_TRUE(holds(folders(k.ch, "平水韵"), k.pingShui));
        bool ping = false;
        bool ze = false;
        EXPECT_TRUE(engine().shiCharSign(k.ch, ping, ze));
        EXPECT_EQ(ping, k.level);
        EXPECT_EQ(ze, k.oblique);
        EXPECT_EQ(engine().wordIsRu(k.ch), k.entering);
    }
}

TEST_F(BundledData, TraditionalFormsFindTheSameGroups) {
    ASSERT_TRUE(loaded());
    EXPECT_EQ(folders("東", "词林正韵"), folders("东", "词林正韵"));
    EXPECT_EQ(folders("來", "平水韵"), folders("来", "平水韵"));
    EXPECT_EQ(folders("間", "平水韵"), folders("间", "平水韵"));
    EXPECT_EQ(folders("瀟", "词林正韵"), folders("潇", "词林正韵"));
}

// Characters outside the rhyme books fall back on the reading chain and the
// modern readings; the chain must reach the 廣韻 through simplified forms.
TEST_F(BundledData, FallbackReadingsReachTheirSources) {
    ASSERT_TRUE(loaded());
    EXPECT_EQ(engine().zhongGuYun("东"), "P ");
    EXPECT_EQ(engine().zhongGuYun("看"), "F ");
    EXPECT_EQ(engine().zhongGuYun("们"), "");
    EXPECT_EQ(engine().hanziYun("们"), "P ");
    EXPECT_EQ(engine().hanziYun("看"), "F ");
    EXPECT_EQ(engine().hanziYun("白"), "P ");
}

// 杜甫《春望》 is a regulated 五律; 李白《静夜思》 is an ancient-style quatrain
// whose tones break the pattern; 《早发白帝城》 rhymes its first line, as a
// 七绝 usually does, so all three of its feet are counted.
TEST_F(BundledData, ShiCheckOfFamousPoems) {
    ASSERT_TRUE(loaded());
    ci::ShiResult r;

    EXPECT_TRUE(engine().verifyShi(
        "国破山河在，城春草木深。感时花溅泪，恨别鸟惊心。烽火连三月，家书抵万金。白头搔更短，浑欲不胜簪。", r));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.formatTitle, "五言律诗·仄起首句不入韵");
    EXPECT_EQ(r.hit, r.total);

    EXPECT_TRUE(engine().verifyShi("床前明月光，疑是地上霜。举头望明月，低头思故乡。", r));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.typeName, "五言绝句");
    EXPECT_LT(r.hit, r.total);

    EXPECT_TRUE(engine().verifyShi("朝辞白帝彩云间，千里江陵一日还。两岸猿声啼不住，轻舟已过万重山。", r));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.formatTitle, "七言绝句·平起首句入韵");
    EXPECT_EQ(r.rhymeSummary, "全篇用韵：韵脚同属 词林正韵 第七部（3 个韵脚）");
}

}  // namespace
