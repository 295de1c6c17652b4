// Loading the data folder: eleven JSON files, four of them required. Values
// of an unexpected JSON type read as missing (empty text, 0, no elements) and
// are named in the warnings, so odd data never stops the load; nothing here
// throws, not even out of memory.
#include <cstdio>
#include <utility>

#include "ci_engine.h"
#include "ci_engine_codes.h"
#include "ci_engine_datafile.h"
#include "ci_engine_fields.h"
#include "ci_engine_lookup.h"
#include "platform.h"

namespace ci {

namespace {

struct YunLabel {
    const char* folder;
    const char* label;
};

// Folder (part name) and label of each 词林正韵 group, by its index in the file.
const YunLabel yunLabels[33] = {
    {"第一部", "平声：一东二冬"},
    {"第一部", "仄声：上声一董二肿、去声一送二宋"},
    {"第二部", "平声：三江七阳"},
    {"第二部", "仄声：上声三讲二十二养、去声三绛二十三漾"},
    {"第三部", "平声：四支五微八齐十灰[半]"},
    {"第三部", "仄声：上声四纸五尾八荠十贿[半]、去声四寘五未八霁九泰[半]十一队[半]"},
    {"第四部", "平声：六鱼七虞"},
    {"第四部", "仄声：上声六语七麌、去声六御七遇"},
    {"第五部", "平声：九佳(半)十灰(半)"},
    {"第五部", "仄声：上声九蟹十贿(半)、去声九泰(半)十卦(半)十一队(半)"},
    {"第六部", "平声：十一真十二文十三元(半)"},
    {"第六部", "仄声：上声十一轸十二吻十三阮(半)、去声十二震十三问十四愿(半)"},
    {"第七部", "平声：十三元(半)十四寒十五删一先"},
    {"第七部", "仄声：上声十三阮(半)十四旱十五潸十六铣、去声十四愿(半)十五翰十六谏十七霰"},
    {"第八部", "平声：二萧三肴四豪"},
    {"第八部", "仄声：上声十七篠十八巧十九皓、去声十八啸十九效二十号"},
    {"第九部", "平声：五歌[独用]"},
    {"第九部", "仄声：上声二十哿、去声二十一个"},
    {"第十部", "平声：九佳(半)六麻"},
    {"第十部", "仄声：上声二十一马、去声十卦(半)二十二祃"},
    {"第十一部", "平声：八庚九青十蒸"},
    {"第十一部", "仄声：上声二十三梗二十四迥、去声二十四敬二十五径"},
    {"第十二部", "平声：十一尤[独用]"},
    {"第十二部", "仄声：上声二十五有 去声二十六宥"},
    {"第十三部", "平声：十二侵[独用]"},
    {"第十三部", "仄声：上声二十六寝、去声二十七沁"},
    {"第十四部", "平声：十三覃十四盐十五咸"},
    {"第十四部", "仄声：上声二十七感二十八俭二十九豏 去声二十八勘二十九艳三十陷"},
    {"第十五部", "入声：一屋二沃"},
    {"第十六部", "入声：三觉十药"},
    {"第十七部", "入声：四质十一陌十二锡十三职十四缉"},
    {"第十八部", "入声：五物六月七曷八黠九屑十六枼"},
    {"第十九部", "入声：十五合十七洽"},
};

// The 106 rhyme names of 平水韵, by group index: 上平, 下平, 上声, 去声, 入声.
const char* const kPsNames[106] = {
    "一东", "二冬", "三江", "四支", "五微", "六鱼", "七虞", "八齐", "九佳", "十灰",
    "十一真", "十二文", "十三元", "十四寒", "十五删",
    "一先", "二萧", "三肴", "四豪", "五歌", "六麻", "七阳", "八庚", "九青", "十蒸",
    "十一尤", "十二侵", "十三覃", "十四盐", "十五咸",
    "一董", "二肿", "三讲", "四纸", "五尾", "六语", "七麌", "八荠", "九蟹", "十贿",
    "十一轸", "十二吻", "十三阮", "十四旱", "十五潸", "十六铣", "十七篠", "十八巧", "十九皓", "二十哿",
    "二十一马", "二十二养", "二十三梗", "二十四迥", "二十五有", "二十六寝", "二十七感", "二十八俭", "二十九豏",
    "一送", "二宋", "三绛", "四寘", "五未", "六御", "七遇", "八霁", "九泰", "十卦",
    "十一队", "十二震", "十三问", "十四愿", "十五翰", "十六谏", "十七霰", "十八啸", "十九效", "二十号",
    "二十一个", "二十二祃", "二十三漾", "二十四敬", "二十五径", "二十六宥", "二十七沁", "二十八勘", "二十九艳", "三十陷",
    "一屋", "二沃", "三觉", "四质", "五物", "六月", "七曷", "八黠", "九屑", "十药",
    "十一陌", "十二锡", "十三职", "十四缉", "十五合", "十六枼", "十七洽",
};

// ---- records ----

// The bounds of the numbers in the data: counts and positions, rule codes
// (1 to 4 a position, then 0 to 8 the sentence's rhyme type), modern tones
// (0 the neutral tone, 5 where a source writes it), shi pattern values (0
// free, 1 oblique, 2 level), shi rhyme marks and sentence numbers.
constexpr Range kCount{0, INT32_MAX};
constexpr Range kRuleCode{0, 8};
constexpr Range kModernTone{0, 5};
constexpr Range kShiToneValue{0, 2};
constexpr Range kShiRhymeMark{0, 2};
constexpr Range kSentenceNumber{1, INT32_MAX};

Sentence takeSentence(const Field& f) {
    Sentence s;
    s.num = f["num"].integer(kCount);
    s.text = f["text"].text();
    s.tip = f["tip"].text();
    s.rule = f["rule"].list([](const Field& code) { return code.lowByte(kRuleCode); });
    return s;
}

BodyYunGroup takeBodyYunGroup(const Field& f) {
    BodyYunGroup g;
    g.no = f["no"].integer(kCount);
    g.pian = f["pian"].integer(kCount);
    g.tone = f["tone"].text();
    g.feet = f["feet"].list([](const Field& foot) { return foot.integer(kSentenceNumber); });
    return g;
}

std::int32_t characterCount(const std::vector<Sentence>& sentences) {
    // Wraps like int32 addition instead of overflowing on absurd counts.
    std::uint32_t sum = 0;
    for (const Sentence& s : sentences) sum += static_cast<std::uint32_t>(s.num);
    return static_cast<std::int32_t>(sum);
}

Body takeBody(const Field& f) {
    Body b;
    b.title = f["title"].text();
    b.subtitle = f["subtitle"].text();
    b.author = f["author"].text();
    b.sentenceNum = f["sentenceNum"].integer(kCount);
    b.sentences = f["sentences"].records(takeSentence);
    b.number = characterCount(b.sentences);
    b.yunGroups = f["yunGroups"].records(takeBodyYunGroup);
    return b;
}

NameAlias takeNameAlias(const Field& f) { return {f["title"].text(), f["other"].text()}; }

NameEntry takeNameEntry(const Field& f) {
    NameEntry n;
    n.title = f["title"].text();
    n.other = f["other"].text();
    n.aliases = f["aliases"].records(takeNameAlias);
    return n;
}

HanziEntry takeHanziEntry(const Field& f) {
    HanziEntry h;
    h.chr = f["char"].text();
    h.sound = f["sound"].text();
    h.level = f["level"].lowByte(kModernTone);
    return h;
}

// The two character lists of a rhyme group; its name comes from its index.
PingShuiGroup takeGroupLists(const Field& f) {
    PingShuiGroup g;
    g.simplified = f["simplified"].text();
    g.traditional = f["traditional"].text();
    return g;
}

std::vector<YunGroup> takeCilinGroups(const Field& list) {
    std::vector<PingShuiGroup> lists = list.records(takeGroupLists);
    if (lists.size() > kCilinGroupCount) lists.resize(kCilinGroupCount);
    std::vector<YunGroup> groups;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        YunGroup g;
        g.simplified = std::move(lists[i].simplified);
        g.traditional = std::move(lists[i].traditional);
        g.folder = yunLabels[i].folder;
        g.label = yunLabels[i].label;
        g.bu = cilinPartOf(static_cast<std::int32_t>(i));
        g.ru = cilinGroupIsEntering(static_cast<std::int32_t>(i));
        groups.push_back(std::move(g));
    }
    return groups;
}

std::vector<PingShuiGroup> takePingShuiGroups(const Field& list) {
    std::vector<PingShuiGroup> groups = list.records(takeGroupLists);
    for (std::size_t d = 0; d < groups.size() && d < 106; ++d) groups[d].name = kPsNames[d];
    return groups;
}

ShiFormat takeShiFormat(const Field& f) {
    ShiFormat s;
    s.yan = f["yan"].integer(kCount);
    s.lines = f["lines"].integer(kCount);
    s.title = f["title"].text();
    s.pattern = f["pattern"].list([](const Field& row) {
        return row.list([](const Field& value) { return value.integer(kShiToneValue); });
    });
    s.yun = f["yun"].list([](const Field& mark) { return mark.integer(kShiRhymeMark); });
    return s;
}

Engine::FanJian takeFanJian(const Field& f) { return {f["jianti"].text(), f["fanti"].text()}; }

Engine::FanQie takeFanQie(const Field& f) {
    Engine::FanQie q;
    q.id = f["id"].integer();
    q.fanqie = f["fanqie"].text();
    q.shengmu = f["shengmu"].text();
    q.yunmu = f["yunmu"].text();
    q.soundLevel = f["soundLevel"].firstByte();
    q.she = f["she"].text();
    q.kaihe = f["kaihe"].firstByte();
    q.level = f["level"].firstByte();
    return q;
}

Engine::FanToQie takeFanToQie(const Field& f) {
    return {f["zitou"].text(), f["fanqieId"].integer(), f["zitouId"].integer()};
}

Engine::RenameMap takeRenameMap(const Field& f) { return {f["chr"].text(), f["fanti"].text()}; }

Engine::HanziFj takeHanziFj(const Field& f) { return {f["char"].text(), f["zitouId"].integer()}; }

// ---- the folder ----

// What will not work when a file is missing or damaged.
struct Consequences {
    const char* unread;   // the file could not be read
    const char* damaged;  // some of its values are not what their fields expect
};

const char kNoData[] = "数据无法加载";
const Consequences kCipai{kNoData, "这些值所在的体校验不准"};
const Consequences kCinames{kNoData, "这些词牌名查不到"};
const Consequences kHanzi{kNoData, "这些字的今音平仄不准"};
const Consequences kCilin{kNoData, "词林正韵的查韵和押韵判断都不可靠"};
const Consequences kShi{"律诗检查不可用", "律诗检查不可靠"};
const Consequences kPingShui{"平水韵的查韵和押韵判断都不可靠", "平水韵的查韵和押韵判断都不可靠"};
const Consequences kReadingChain{"中古音读音查不全", "中古音读音查不全"};

struct DataFolder {
    Engine& engine;
    std::string separator;  // between the folder and a file name
    const std::string& dir;

    std::string pathOf(const char* file) const { return dir + separator + file; }

    void warn(const char* file, const std::string& what, const char* consequence) {
        engine.loadWarnings.push_back(pathOf(file) + " " + what + "：" + consequence);
    }

    // Parses one file and hands its top level, as a record, to build, which
    // replaces its table only once the table is complete; the document is
    // released before the next file is read, so only one is held at a time.
    // A file that cannot be read or parsed is named with the reason, and so
    // is every field of it with values that are not what it expects. Running
    // out of memory fails the file like a file that does not parse.
    template <typename Build>
    bool withDocument(const char* file, const Consequences& consequences, Build build) {
        try {
            DataFile data;
            std::string problem;
            if (!read_json(pathOf(file), data, problem)) {
                warn(file, problem, consequences.unread);
                return false;
            }
            FaultTally tally;
            const Place top;
            build(Field(data.doc, top, tally).record());
            for (const std::string& line : tally.lines()) warn(file, line, consequences.damaged);
            return true;
        } catch (const std::bad_alloc&) {
            warn(file, "内存不足，无法读取", consequences.unread);
        } catch (const std::exception& e) {
            warn(file, std::string("无法读取（") + e.what() + "）", consequences.unread);
        }
        return false;
    }
};

// The four tables that every check needs, each checked for a size it can
// have once its file has loaded.
bool loadRequired(Engine& e, DataFolder& folder) {
    if (!folder.withDocument("cipai.json", kCipai, [&](const Field& doc) {
            e.bodies = doc["bodies"].records(takeBody);
        }))
        return false;
    if (e.bodies.empty()) folder.warn("cipai.json", "中没有词牌的体", kNoData);
    if (!folder.withDocument("cinames.json", kCinames, [&](const Field& doc) {
            e.names = doc["names"].records(takeNameEntry);
        }))
        return false;
    if (e.names.empty()) folder.warn("cinames.json", "中没有词牌名", "按词牌名查找和校验都找不到词牌");
    if (!folder.withDocument("hanzi.json", kHanzi, [&](const Field& doc) {
            e.hanzi = doc["items"].records(takeHanziEntry);
        }))
        return false;
    if (e.hanzi.empty()) folder.warn("hanzi.json", "中没有字的读音", "字的平仄多半查不到");
    if (!folder.withDocument("yun_cilin.json", kCilin, [&](const Field& doc) {
            e.cilinGroups = takeCilinGroups(doc["groups"]);
        }))
        return false;
    if (e.cilinGroups.size() != kCilinGroupCount)
        folder.warn("yun_cilin.json", "有 " + std::to_string(e.cilinGroups.size()) + " 个韵部，应为 33 个",
                    kCilin.damaged);
    return true;
}

// A table is replaced only once its own file has parsed; a required file
// that fails ends the load and leaves it and every later table as they were.
bool loadTables(Engine& e, const std::string& dir) {
    DataFolder folder{e, dir.empty() || dir.back() == '/' ? "" : "/", dir};
    e.loadWarnings.clear();
    if (!loadRequired(e, folder)) return false;

    const bool shiLoaded = folder.withDocument("shi_formats.json", kShi, [&](const Field& doc) {
        e.shiFormats = doc["formats"].records(takeShiFormat);
        std::printf("[engine] shi_formats: %zu formats\n", e.shiFormats.size());
    });
    if (shiLoaded && e.shiFormats.empty()) folder.warn("shi_formats.json", "中没有律诗格式", kShi.unread);
    const bool pingShuiLoaded = folder.withDocument("yun_pingshui.json", kPingShui, [&](const Field& doc) {
        e.pingShuiGroups = takePingShuiGroups(doc["groups"]);
    });
    if (pingShuiLoaded && e.pingShuiGroups.size() < 106)
        folder.warn("yun_pingshui.json", "有 " + std::to_string(e.pingShuiGroups.size()) + " 个韵部，应为 106 个",
                    kPingShui.damaged);

    e.fanJian.clear();
    e.fanQie.clear();
    e.fanToQie.clear();
    e.renameMap.clear();
    e.hanziFj.clear();
    // The reading chain is optional as a whole: a missing file only narrows
    // the fallback readings, and a folder without it is sound.
    auto loadItems = [&](const char* file, auto& table, auto take) {
        if (!FileExistsUtf8(folder.pathOf(file))) return;
        folder.withDocument(file, kReadingChain, [&](const Field& doc) { table = doc["items"].items(take); });
    };
    loadItems("fanjian.json", e.fanJian, takeFanJian);
    loadItems("fanqie.json", e.fanQie, takeFanQie);
    loadItems("fantoqie.json", e.fanToQie, takeFanToQie);
    loadItems("renamemap.json", e.renameMap, takeRenameMap);
    loadItems("hanzifj.json", e.hanziFj, takeHanziFj);

    return !e.bodies.empty();
}

}  // namespace

bool Engine::load(const std::string& dir) {
    bool loaded = false;
    try {
        loaded = loadTables(*this, dir);
    } catch (const std::exception&) {
        // Out of memory even for a warning: the data did not load.
    }
    try {
        lookupIndex_ = LookupIndex::build(*this);
    } catch (const std::exception&) {
        // Without the indexes every lookup scans its table: slower, same answers.
        lookupIndex_.reset();
    }
    return loaded;
}

}  // namespace ci
