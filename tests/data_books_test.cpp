// The bundled data folder: the full rhyme books load, and well-known
// characters get the rhyme groups, tones and readings every reader of 诗词
// expects of them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ci_engine.h"
#include "ci_engine_codes.h"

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

// Characters as the printed books give them (平水韵 of the 佩文诗韵 lists,
// 词林正韵 of 戈载), where the 廣韻 alone reads otherwise: a rare reading
// (風 as 諷, 生 as 所敬切), a reading of another character that simplifies
// to the same form (烟 by way of 菸, 万 by way of 万俟, 圣 read kū), a
// reading the 廣韻 lacks (忘 and 漫 level, 恍 oblique), a rhyme the books place
// elsewhere (業 in 十七洽, the labials of 有 in 第四部), characters the 廣韻
// does not write so (滚 淘 泼 拆). 拖 is level in the 平水韵 and stands in both
// halves of 第九部 in the printed 词林正韵.
enum class Tone { Level, Oblique, Both };

struct PrintedChar {
    const char* ch;
    Tone tone;
    bool entering;
    const char* cilinPart;  // a 词林正韵 part that must hold it, or nullptr
    const char* pingShui;   // a 平水韵 rhyme that must hold it, or nullptr
};

const PrintedChar kPrintedChars[] = {
    {"风", Tone::Level, false, "第一部", "一东"},
    {"何", Tone::Level, false, "第九部", "五歌"},
    {"生", Tone::Level, false, "第十一部", "八庚"},
    {"烟", Tone::Level, false, "第七部", "一先"},
    {"光", Tone::Level, false, "第二部", "七阳"},
    {"同", Tone::Level, false, "第一部", "一东"},
    {"闲", Tone::Level, false, "第七部", "十五删"},
    {"忘", Tone::Both, false, "第二部", "七阳"},
    {"漫", Tone::Both, false, "第七部", "十四寒"},
    {"看", Tone::Both, false, "第七部", "十四寒"},
    {"思", Tone::Both, false, "第三部", "四支"},
    {"过", Tone::Both, false, "第九部", "五歌"},
    {"长", Tone::Both, false, "第二部", "七阳"},
    {"相", Tone::Both, false, "第二部", "七阳"},
    {"中", Tone::Both, false, "第一部", "一东"},
    {"恍", Tone::Oblique, false, "第二部", "二十二养"},
    {"拖", Tone::Both, false, "第九部", "五歌"},
    {"万", Tone::Oblique, false, "第七部", "十四愿"},
    {"圣", Tone::Oblique, false, "第十一部", "二十四敬"},
    {"怕", Tone::Oblique, false, nullptr, nullptr},
    {"比", Tone::Oblique, false, nullptr, nullptr},
    {"浩", Tone::Oblique, false, nullptr, nullptr},
    {"透", Tone::Oblique, false, nullptr, nullptr},
    {"霭", Tone::Oblique, false, nullptr, nullptr},
    {"惹", Tone::Oblique, false, nullptr, nullptr},
    {"业", Tone::Oblique, true, "第十九部", "十七洽"},
    {"怯", Tone::Oblique, true, "第十九部", "十七洽"},
    {"母", Tone::Oblique, false, "第四部", nullptr},
    {"亩", Tone::Oblique, false, "第四部", nullptr},
    {"妇", Tone::Oblique, false, "第四部", nullptr},
    {"滚", Tone::Oblique, false, nullptr, "十三阮"},
    {"淘", Tone::Level, false, nullptr, "四豪"},
    {"泼", Tone::Oblique, true, nullptr, "七曷"},
    {"拆", Tone::Oblique, true, nullptr, "十一陌"},
};

TEST_F(BundledData, CharactersStandAsThePrintedBooksGiveThem) {
    ASSERT_TRUE(loaded());
    for (const PrintedChar& k : kPrintedChars) {
        SCOPED_TRACE(k.ch);
        bool ping = false;
        bool ze = false;
        EXPECT_TRUE(engine().shiCharSign(k.ch, ping, ze));
        EXPECT_EQ(ping, k.tone != Tone::Oblique);
        EXPECT_EQ(ze, k.tone != Tone::Level);
        EXPECT_EQ(engine().wordIsRu(k.ch), k.entering);
        if (k.cilinPart) {
            EXPECT_TRUE(holds(folders(k.ch, "词林正韵"), k.cilinPart));
        }
        if (k.pingShui) {
            EXPECT_TRUE(holds(folders(k.ch, "平水韵"), k.pingShui));
        }
    }
    // 业 and 怯 stand in 十七洽 only, not in 十六枼 as the 廣韻's 業 rhyme would
    EXPECT_FALSE(holds(folders("业", "平水韵"), "十六枼"));
    EXPECT_FALSE(holds(folders("怯", "平水韵"), "十五合"));
}

// A simplified form that writes one traditional character stands in every
// rhyme the 平水韵 prints for it: 张 is also 張 zhàng (二十三漾), 梦 also 夢
// méng (一东), 离 also 離 lì. 缲 is also written for 繅 (缲车), level in 四豪.
struct WrittenAs {
    const char* simplified;
    const char* traditional;
    const char* rhyme;  // a rhyme the simplified form used to lack
};

const WrittenAs kWrittenAs[] = {
    {"张", "張", "二十三漾"}, {"梦", "夢", "一东"},   {"亲", "親", "十二震"}, {"师", "師", "四寘"},
    {"离", "離", "八霁"},     {"乡", "鄉", "二十三漾"}, {"缲", "繅", "四豪"},
};

TEST_F(BundledData, SimplifiedFormsCarryTheRhymesOfTheCharacterTheyWrite) {
    ASSERT_TRUE(loaded());
    for (const WrittenAs& w : kWrittenAs) {
        SCOPED_TRACE(w.simplified);
        EXPECT_TRUE(holds(folders(w.traditional, "平水韵"), w.rhyme));
        EXPECT_TRUE(holds(folders(w.simplified, "平水韵"), w.rhyme));
    }
    EXPECT_EQ(folders("张", "平水韵"), folders("張", "平水韵"));
    EXPECT_EQ(folders("梦", "平水韵"), folders("夢", "平水韵"));
    bool ping = false;
    bool ze = false;
    EXPECT_TRUE(engine().shiCharSign("缲", ping, ze));
    EXPECT_TRUE(ping);
    EXPECT_TRUE(ze);
}

// A simplified form that writes several characters stands only where the
// printed 词林正韵 agrees: 闲 writes 閑 and 閒 xián, never 閒 jiàn (间); 弥
// writes 彌 and 瀰, and only 瀰 mǐ is oblique.
TEST_F(BundledData, SimplifiedFormsOfSeveralCharactersKeepToTheirOwnReadings) {
    ASSERT_TRUE(loaded());
    EXPECT_FALSE(holds(folders("闲", "平水韵"), "十六谏"));
    bool ping = false;
    bool ze = false;
    EXPECT_TRUE(engine().shiCharSign("闲", ping, ze));
    EXPECT_TRUE(ping);
    EXPECT_FALSE(ze);
    EXPECT_FALSE(holds(folders("弥", "平水韵"), "四纸"));
    EXPECT_FALSE(holds(folders("弥", "平水韵"), "八荠"));
}

// Characters the 词林正韵 gives both tones where its transcription listed one
// half only: 跳 of 苏轼's 「曲港跳鱼」 and 迤 of 欧阳修's 「逶迤」 are level
// there, 探 and 施 oblique in Song usage; 料 is 料 liáo as well.
TEST_F(BundledData, RestoredHalvesReadBothTones) {
    ASSERT_TRUE(loaded());
    for (const char* ch : {"跳", "迤", "探", "料", "施"}) {
        SCOPED_TRACE(ch);
        ci::InputInfo info;
        std::string yunBoth, pinBoth, unknown;
        engine().parseInputData(ch, info, yunBoth, pinBoth, unknown);
        ASSERT_EQ(info.charTones.size(), 1u);
        EXPECT_EQ(info.charTones[0], 5);
    }
}

// Readings the Song poets used that the rhyme books give the character or
// the one it is written for: 拈 for 捻 (「轻拢慢拈」), 蜚 for 飛, 呆 for 騃; 攏
// in 三江, 徵 in 四纸, 沲 with 沱's 上声. 只 stays oblique (its level uses are
// stray) and 阿 level (no book reads it oblique).
struct SongReading {
    const char* ch;
    std::uint8_t code;
};

const SongReading kSongReadings[] = {
    {"拈", ci::kToneCilinBoth}, {"蜚", ci::kToneCilinBoth}, {"呆", ci::kToneCilinBoth},
    {"拢", ci::kToneCilinBoth}, {"徵", ci::kToneCilinBoth}, {"沲", ci::kToneCilinBoth},
    {"只", ci::kToneCilinOblique}, {"阿", ci::kToneCilinLevel},
};

TEST_F(BundledData, ReadingsOfSongUsageNeedTheBooks) {
    ASSERT_TRUE(loaded());
    for (const SongReading& r : kSongReadings) {
        SCOPED_TRACE(r.ch);
        ci::InputInfo info;
        std::string yunBoth, pinBoth, unknown;
        engine().parseInputData(r.ch, info, yunBoth, pinBoth, unknown);
        ASSERT_EQ(info.charTones.size(), 1u);
        EXPECT_EQ(info.charTones[0], r.code);
    }
    // 拈 rhymes with 捻 in 第七部 (卷, 面), not in the level 第十四部 alone
    EXPECT_TRUE(holds(folders("拈", "词林正韵"), "第七部"));
}

struct FamousLine {
    const char* tune;
    const char* text;
    const char* ch;  // the character no longer flagged
};

const FamousLine kFamousLines[] = {
    {"永遇乐",
     "明月如霜，好风如水，清景无限。曲港跳鱼，圆荷泻露，寂寞无人见。紞如三鼓，铿然一叶，黯黯梦云惊断。"
     "夜茫茫，重寻无处，觉来小园行遍。天涯倦客，山中归路，望断故园心眼。燕子楼空，佳人何在，空锁楼中燕。"
     "古今如梦，何曾梦觉，但有旧欢新怨。异时对，黄楼夜景，为余浩叹。",
     "跳"},
    {"采桑子",
     "轻舟短棹西湖好，绿水逶迤。芳草长堤，隐隐笙歌处处随。无风水面琉璃滑，不觉船移。微动涟漪，惊起沙禽掠岸飞。",
     "迤"},
    {"玉楼春",
     "春葱指甲轻拢拈。五彩垂条双袖卷。雪香浓透紫檀槽，胡语急随红玉腕。当头一曲情何限。入破铮鏦金凤战。"
     "百分芳酒祝长春，再拜敛容抬粉面。",
     "拈"},
};

TEST_F(BundledData, CiCheckTakesRestoredReadings) {
    ASSERT_TRUE(loaded());
    for (const FamousLine& f : kFamousLines) {
        SCOPED_TRACE(f.ch);
        const ci::VerifyResult result = engine().verify(f.tune, f.text);
        ASSERT_TRUE(result.found) << result.message;
        EXPECT_EQ(result.results.front().errorChars.find(f.ch), std::string::npos);
    }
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
    EXPECT_EQ(r.rhymeSummary, "全篇用韵：韵脚同属 平水韵 十五删（3 个韵脚）");
}

// 刘长卿《弹琴》 ends its second line on three level tones (风 is level only).
TEST_F(BundledData, ShiCheckNotesTheThreeLevelTail) {
    ASSERT_TRUE(loaded());
    ci::ShiResult r;
    EXPECT_TRUE(engine().verifyShi("泠泠七弦上，静听松风寒。古调虽自爱，今人多不弹。", r));
    EXPECT_EQ(r.formatTitle, "五言绝句·平起首句不入韵");
    EXPECT_TRUE(std::find(r.notes.begin(), r.notes.end(), "第2句三平尾（末三字皆平），近体诗忌") != r.notes.end());
}

// A poem with the pattern, rhyme summary and notes its check gives.
struct ShiPoem {
    const char* name;
    const char* text;
    const char* format;
    const char* rhyme;
    std::vector<std::string> notes;
};

// Quatrains rhymed on oblique tones take an oblique-rhymed pattern and rhyme
// in one rhyme. They are ancient-style quatrains that break the joins between
// lines (春晓 and 江雪 the 粘 of the second couplet, 鹿柴 the 对 of both; its
// 闻 reads both ways), so their tones do not all fit.
const ShiPoem kObliqueQuatrains[] = {
    {"孟浩然《春晓》", "春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。", "五言绝句·仄韵·仄起首句入韵",
     "全篇用韵：韵脚同属 平水韵 十七篠（3 个韵脚）", {"第3、4句失粘（第二字与第2句平仄相反）"}},
    {"柳宗元《江雪》", "千山鸟飞绝，万径人踪灭。孤舟蓑笠翁，独钓寒江雪。", "五言绝句·仄韵·仄起首句入韵",
     "全篇用韵：韵脚同属 平水韵 九屑（3 个韵脚）", {"第3、4句失粘（第二字与第2句平仄相反）"}},
    {"王维《鹿柴》", "空山不见人，但闻人语响。返景入深林，复照青苔上。", "五言绝句·仄韵·平起首句不入韵",
     "全篇用韵：韵脚同属 平水韵 二十二养（2 个韵脚）", {"第3、4句失对（第二字同为仄声）"}},
};

TEST_F(BundledData, ShiCheckTakesObliqueRhymesAsRhymes) {
    ASSERT_TRUE(loaded());
    for (const ShiPoem& q : kObliqueQuatrains) {
        SCOPED_TRACE(q.name);
        ci::ShiResult r;
        EXPECT_TRUE(engine().verifyShi(q.text, r));
        EXPECT_EQ(r.formatTitle, q.format);
        EXPECT_EQ(r.rhymeSummary, q.rhyme);
        EXPECT_EQ(r.notes, q.notes);
        ASSERT_EQ(r.lines.size(), 4u);
        EXPECT_EQ(r.lines[1].rhymeTone, 1);
        EXPECT_EQ(r.lines[3].rhymeTone, 1);
    }
}

// Poems that the handbooks read as regulated, each with a licence of its
// own: 特拗 (过故人庄, 宿建德江), an unrhymed first line in oblique rhyme
// (竹里馆), a rhymed first line on a character of both tones (月夜忆舍弟)
// and neighbouring rhymes (回乡偶书).
const ShiPoem kRegulatedPoems[] = {
    {"孟浩然《过故人庄》", "故人具鸡黍，邀我至田家。绿树村边合，青山郭外斜。开轩面场圃，把酒话桑麻。待到重阳日，还来就菊花。",
     "五言律诗·平起首句不入韵", "全篇用韵：韵脚同属 平水韵 六麻（4 个韵脚）",
     {"第1句特拗（平平仄平仄）", "第5句特拗（平平仄平仄）"}},
    {"孟浩然《宿建德江》", "移舟泊烟渚，日暮客愁新。野旷天低树，江清月近人。", "五言绝句·平起首句不入韵",
     "全篇用韵：韵脚同属 平水韵 十一真（2 个韵脚）", {"第1句特拗（平平仄平仄）"}},
    {"王维《竹里馆》", "独坐幽篁里，弹琴复长啸。深林人不知，明月来相照。", "五言绝句·仄韵·仄起首句入韵",
     "全篇用韵：韵脚同属 平水韵 十八啸（2 个韵脚）", {}},
    {"杜甫《月夜忆舍弟》", "戍鼓断人行，边秋一雁声。露从今夜白，月是故乡明。有弟皆分散，无家问死生。寄书长不达，况乃未休兵。",
     "五言律诗·仄起首句入韵", "全篇用韵：韵脚同属 平水韵 八庚（5 个韵脚）", {}},
    {"贺知章《回乡偶书》", "少小离家老大回，乡音无改鬓毛衰。儿童相见不相识，笑问客从何处来。", "七言绝句·仄起首句入韵",
     "全篇用韵：韵脚同属 词林正韵 第三部（3 个韵脚）", {"邻韵：衰 四支，回、来 十灰", "第4句孤平自救（仄仄仄平平仄平）"}},
};

TEST_F(BundledData, ShiCheckAcceptsTheLicencesOfRegulatedVerse) {
    ASSERT_TRUE(loaded());
    for (const ShiPoem& p : kRegulatedPoems) {
        SCOPED_TRACE(p.name);
        ci::ShiResult r;
        EXPECT_TRUE(engine().verifyShi(p.text, r));
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.formatTitle, p.format);
        EXPECT_EQ(r.rhymeSummary, p.rhyme);
        EXPECT_EQ(r.notes, p.notes);
    }
}

// 苏轼《江城子·乙卯正月二十日夜记梦》: 忘 rhymes on a level tone.
TEST_F(BundledData, CiCheckTakesWangAsLevel) {
    ASSERT_TRUE(loaded());
    const ci::VerifyResult result = engine().verify(
        "江城子",
        "十年生死两茫茫，不思量，自难忘。千里孤坟，无处话凄凉。纵使相逢应不识，尘满面，鬓如霜。"
        "夜来幽梦忽还乡，小轩窗，正梳妆。相顾无言，惟有泪千行。料得年年肠断处，明月夜，短松冈。");
    ASSERT_TRUE(result.found) << result.message;
    const auto& best = result.results.front();
    EXPECT_EQ(best.errorChars.find("忘"), std::string::npos);
    EXPECT_TRUE(best.rhymeOk);
}

}  // namespace
