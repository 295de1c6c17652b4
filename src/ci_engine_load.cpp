// Loading the data folder: eleven JSON files, four of them required. Values
// of an unexpected JSON type read as missing (empty text, 0, no elements), so
// odd data never stops the load and nothing here throws.
#include <cstdio>
#include <cstring>
#include <limits>

#include <json/json.h>

#include "ci_engine.h"
#include "ci_engine_codes.h"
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

// The whole file by its UTF-8 path, through the platform layer, which turns
// the path into the form the system takes.
bool read_file_all(const std::string& path, std::string& out) { return ReadFileUtf8(path, out); }

// jsoncpp's first error as one line: "Line 3, Column 5: Missing ',' ...".
std::string firstParseError(const Json::Reader& reader) {
    std::string text = reader.getFormattedErrorMessages();
    if (text.compare(0, 2, "* ") == 0) text.erase(0, 2);
    const std::size_t lineEnd = text.find('\n');
    if (lineEnd == std::string::npos) return text;
    std::string message = text.substr(lineEnd + 1);
    message.erase(0, message.find_first_not_of(' '));
    return text.substr(0, lineEnd) + ": " + message.substr(0, message.find('\n'));
}

// Parses the file into root; when it cannot be read or parsed, problem says
// why. A leading UTF-8 byte-order mark, as some editors write, is skipped.
bool read_json(const std::string& path, Json::Value& root, std::string& problem) {
    std::string text;
    if (!read_file_all(path, text)) {
        problem = "无法读取（文件不存在或打不开）";
        return false;
    }
    const std::size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // The pointer form parses the text in place; the string form would first
    // copy the whole file. The reader throws, instead of failing, on arrays
    // and objects nested deeper than it goes: such a file does not parse.
    try {
        Json::Reader reader;
        if (reader.parse(text.data() + start, text.data() + text.size(), root, true)) return true;
        problem = "无法解析（" + firstParseError(reader) + "）";
    } catch (const std::exception& e) {
        problem = std::string("无法解析（") + e.what() + "）";
    }
    return false;
}

// ---- taking values by the kind the reader expects ----

const Json::Value kMissing;

const Json::Value& field(const Json::Value& record, const char* key) {
    if (!record.isObject()) return kMissing;
    const Json::Value* value = record.find(key, key + std::strlen(key));
    return value ? *value : kMissing;
}

std::string takeText(const Json::Value& v) {
    if (v.isString()) return v.asString();
    if (v.isBool()) return v.asBool() ? "true" : "false";
    return "";
}

std::int32_t takeInt(const Json::Value& v) {
    switch (v.type()) {
        case Json::intValue:
        case Json::uintValue: return v.isInt() ? v.asInt() : 0;
        case Json::realValue: {
            const double d = v.asDouble();
            const bool inRange = d >= std::numeric_limits<std::int32_t>::min() &&
                                 d <= std::numeric_limits<std::int32_t>::max();
            return inRange ? static_cast<std::int32_t>(d) : 0;
        }
        case Json::booleanValue: return v.asBool() ? 1 : 0;
        default: return 0;
    }
}

std::uint8_t takeLowByte(const Json::Value& v) { return static_cast<std::uint8_t>(takeInt(v)); }

std::uint8_t takeFirstByte(const Json::Value& v) {
    const std::string text = takeText(v);
    return text.empty() ? 0 : static_cast<std::uint8_t>(text[0]);
}

// Elements of a JSON list, each taken by `take`; anything but a list has none.
template <typename Take>
auto takeList(const Json::Value& list, Take take) -> std::vector<decltype(take(list))> {
    std::vector<decltype(take(list))> out;
    if (list.isArray()) {
        out.reserve(list.size());
        for (const Json::Value& element : list) out.push_back(take(element));
    }
    return out;
}

// The "items" of a reading-chain file: a list in order, or an object's member
// values in ascending byte order of their names.
template <typename Row, typename Take>
void appendItems(const Json::Value& items, std::vector<Row>& table, Take take) {
    if (!items.isArray() && !items.isObject()) return;
    table.reserve(table.size() + items.size());
    for (const Json::Value& element : items) table.push_back(take(element));
}

// ---- records ----

Sentence takeSentence(const Json::Value& v) {
    Sentence s;
    s.num = takeInt(field(v, "num"));
    s.text = takeText(field(v, "text"));
    s.tip = takeText(field(v, "tip"));
    s.rule = takeList(field(v, "rule"), takeLowByte);
    return s;
}

BodyYunGroup takeBodyYunGroup(const Json::Value& v) {
    BodyYunGroup g;
    g.no = takeInt(field(v, "no"));
    g.pian = takeInt(field(v, "pian"));
    g.tone = takeText(field(v, "tone"));
    g.feet = takeList(field(v, "feet"), takeInt);
    return g;
}

std::int32_t characterCount(const std::vector<Sentence>& sentences) {
    // Wraps like int32 addition instead of overflowing on absurd counts.
    std::uint32_t sum = 0;
    for (const Sentence& s : sentences) sum += static_cast<std::uint32_t>(s.num);
    return static_cast<std::int32_t>(sum);
}

Body takeBody(const Json::Value& v) {
    Body b;
    b.title = takeText(field(v, "title"));
    b.subtitle = takeText(field(v, "subtitle"));
    b.author = takeText(field(v, "author"));
    b.sentenceNum = takeInt(field(v, "sentenceNum"));
    b.sentences = takeList(field(v, "sentences"), takeSentence);
    b.number = characterCount(b.sentences);
    b.yunGroups = takeList(field(v, "yunGroups"), takeBodyYunGroup);
    return b;
}

NameAlias takeNameAlias(const Json::Value& v) {
    return {takeText(field(v, "title")), takeText(field(v, "other"))};
}

NameEntry takeNameEntry(const Json::Value& v) {
    NameEntry n;
    n.title = takeText(field(v, "title"));
    n.other = takeText(field(v, "other"));
    n.aliases = takeList(field(v, "aliases"), takeNameAlias);
    return n;
}

HanziEntry takeHanziEntry(const Json::Value& v) {
    HanziEntry h;
    h.chr = takeText(field(v, "char"));
    h.sound = takeText(field(v, "sound"));
    h.level = takeLowByte(field(v, "level"));
    return h;
}

std::vector<YunGroup> takeCilinGroups(const Json::Value& list) {
    std::vector<YunGroup> groups;
    if (!list.isArray()) return groups;
    for (Json::ArrayIndex i = 0; i < list.size() && i < static_cast<Json::ArrayIndex>(kCilinGroupCount); ++i) {
        YunGroup g;
        g.simplified = takeText(field(list[i], "simplified"));
        g.traditional = takeText(field(list[i], "traditional"));
        g.folder = yunLabels[i].folder;
        g.label = yunLabels[i].label;
        g.bu = cilinPartOf(static_cast<std::int32_t>(i));
        g.ru = cilinGroupIsEntering(static_cast<std::int32_t>(i));
        groups.push_back(g);
    }
    return groups;
}

std::vector<PingShuiGroup> takePingShuiGroups(const Json::Value& list) {
    std::vector<PingShuiGroup> groups;
    if (!list.isArray()) return groups;
    for (Json::ArrayIndex d = 0; d < list.size(); ++d) {
        PingShuiGroup g;
        g.simplified = takeText(field(list[d], "simplified"));
        g.traditional = takeText(field(list[d], "traditional"));
        g.name = d < 106 ? kPsNames[d] : "";
        groups.push_back(g);
    }
    return groups;
}

std::vector<std::int32_t> takePatternRow(const Json::Value& v) { return takeList(v, takeInt); }

ShiFormat takeShiFormat(const Json::Value& v) {
    ShiFormat f;
    f.yan = takeInt(field(v, "yan"));
    f.lines = takeInt(field(v, "lines"));
    f.title = takeText(field(v, "title"));
    f.pattern = takeList(field(v, "pattern"), takePatternRow);
    f.yun = takeList(field(v, "yun"), takeInt);
    return f;
}

Engine::FanJian takeFanJian(const Json::Value& v) {
    return {takeText(field(v, "jianti")), takeText(field(v, "fanti"))};
}

Engine::FanQie takeFanQie(const Json::Value& v) {
    Engine::FanQie q;
    q.id = takeInt(field(v, "id"));
    q.fanqie = takeText(field(v, "fanqie"));
    q.shengmu = takeText(field(v, "shengmu"));
    q.yunmu = takeText(field(v, "yunmu"));
    q.soundLevel = takeFirstByte(field(v, "soundLevel"));
    q.she = takeText(field(v, "she"));
    q.kaihe = takeFirstByte(field(v, "kaihe"));
    q.level = takeFirstByte(field(v, "level"));
    return q;
}

Engine::FanToQie takeFanToQie(const Json::Value& v) {
    return {takeText(field(v, "zitou")), takeInt(field(v, "fanqieId")), takeInt(field(v, "zitouId"))};
}

Engine::RenameMap takeRenameMap(const Json::Value& v) {
    return {takeText(field(v, "chr")), takeText(field(v, "fanti"))};
}

Engine::HanziFj takeHanziFj(const Json::Value& v) {
    return {takeText(field(v, "char")), takeInt(field(v, "zitouId"))};
}

// ---- the folder ----

struct DataFolder {
    Engine& engine;
    std::string separator;  // between the folder and a file name
    const std::string& dir;

    std::string pathOf(const char* file) const { return dir + separator + file; }

    void warn(const char* file, const std::string& what, const char* consequence) {
        engine.loadWarnings.push_back(pathOf(file) + " " + what + "：" + consequence);
    }

    // Parses one file and hands its tree to build; the tree is released before
    // the next file is read, so only one parsed file is held at a time. A file
    // that cannot be read or parsed is named with the reason.
    template <typename Build>
    bool withDocument(const char* file, const char* consequence, Build build) {
        Json::Value doc;
        std::string problem;
        if (!read_json(pathOf(file), doc, problem)) {
            warn(file, problem, consequence);
            return false;
        }
        build(doc);
        return true;
    }
};

const char kNoData[] = "数据无法加载";

// The four tables that every check needs, each checked for a size it can
// have once its file has loaded.
bool loadRequired(Engine& e, DataFolder& folder) {
    if (!folder.withDocument("cipai.json", kNoData, [&](const Json::Value& doc) {
            e.bodies = takeList(field(doc, "bodies"), takeBody);
        }))
        return false;
    if (e.bodies.empty()) folder.warn("cipai.json", "中没有词牌的体", kNoData);
    if (!folder.withDocument("cinames.json", kNoData, [&](const Json::Value& doc) {
            e.names = takeList(field(doc, "names"), takeNameEntry);
        }))
        return false;
    if (e.names.empty()) folder.warn("cinames.json", "中没有词牌名", "按词牌名查找和校验都找不到词牌");
    if (!folder.withDocument("hanzi.json", kNoData, [&](const Json::Value& doc) {
            e.hanzi = takeList(field(doc, "items"), takeHanziEntry);
        }))
        return false;
    if (e.hanzi.empty()) folder.warn("hanzi.json", "中没有字的读音", "字的平仄多半查不到");
    if (!folder.withDocument("yun_cilin.json", kNoData, [&](const Json::Value& doc) {
            e.cilinGroups = takeCilinGroups(field(doc, "groups"));
        }))
        return false;
    if (e.cilinGroups.size() != kCilinGroupCount)
        folder.warn("yun_cilin.json", "有 " + std::to_string(e.cilinGroups.size()) + " 个韵部，应为 33 个",
                    "词林正韵的查韵和押韵判断都不可靠");
    return true;
}

// A table is replaced only once its own file has parsed; a required file
// that fails ends the load and leaves it and every later table as they were.
bool loadTables(Engine& e, const std::string& dir) {
    DataFolder folder{e, dir.empty() || dir.back() == '/' ? "" : "/", dir};
    e.loadWarnings.clear();
    if (!loadRequired(e, folder)) return false;

    const char kNoShi[] = "律诗检查不可用";
    const bool shiLoaded = folder.withDocument("shi_formats.json", kNoShi, [&](const Json::Value& doc) {
        e.shiFormats = takeList(field(doc, "formats"), takeShiFormat);
        std::printf("[engine] shi_formats: %zu formats\n", e.shiFormats.size());
    });
    if (shiLoaded && e.shiFormats.empty()) folder.warn("shi_formats.json", "中没有律诗格式", kNoShi);
    const char kNoPingShui[] = "平水韵的查韵和押韵判断都不可靠";
    const bool pingShuiLoaded = folder.withDocument("yun_pingshui.json", kNoPingShui, [&](const Json::Value& doc) {
        e.pingShuiGroups = takePingShuiGroups(field(doc, "groups"));
    });
    if (pingShuiLoaded && e.pingShuiGroups.size() < 106)
        folder.warn("yun_pingshui.json", "有 " + std::to_string(e.pingShuiGroups.size()) + " 个韵部，应为 106 个",
                    kNoPingShui);

    e.fanJian.clear();
    e.fanQie.clear();
    e.fanToQie.clear();
    e.renameMap.clear();
    e.hanziFj.clear();
    // The reading chain is optional as a whole: a missing file only narrows
    // the fallback readings, and a folder without it is sound.
    auto loadItems = [&](const char* file, auto& table, auto take) {
        if (!FileExistsUtf8(folder.pathOf(file))) return;
        folder.withDocument(file, "中古音读音查不全", [&](const Json::Value& doc) {
            appendItems(field(doc, "items"), table, take);
        });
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
    const bool loaded = loadTables(*this, dir);
    lookupIndex_ = LookupIndex::build(*this);
    return loaded;
}

}  // namespace ci
