// Level and oblique readings of a character outside the rhyme books: modern
// readings from hanzi.json, Middle Chinese fanqie spellings through the
// reading chain (rename, traditional form, character head, spelling).
#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "ci_engine.h"
#include "ci_engine_internal.h"
#include "ci_engine_lookup.h"

namespace ci {

namespace {

// hanzi.json stores the modern tone number; 阴平 and 阳平 are the level
// tones, every other tone is oblique.
bool isLevelModernTone(std::uint8_t tone) { return tone == 1 || tone == 2; }

// A fanqie spelling whose sound level is 'a' is a level-tone reading.
bool isLevelSpelling(std::uint8_t soundLevel) { return soundLevel == 'a'; }

std::string verdictOf(const ToneFlags& flags) {
    if (flags.level && flags.oblique) return "F ";
    if (flags.level) return "P ";
    if (flags.oblique) return "Z ";
    return "";
}

void addModernReading(ToneFlags& flags, const HanziEntry& row) {
    (isLevelModernTone(row.level) ? flags.level : flags.oblique) = true;
}

void addSpelling(ToneFlags& flags, std::uint8_t soundLevel) {
    (isLevelSpelling(soundLevel) ? flags.level : flags.oblique) = true;
}

// The tones of a character's spellings; has is set when it has any, a
// dangling spelling id included.
template <typename Chain>
ToneFlags spellingFlags(const Chain& chain, const std::string& head, bool& has) {
    ToneFlags flags;
    chain.forEachSpelling(head, [&](std::int32_t id) {
        has = true;
        std::uint8_t soundLevel = 0;
        if (chain.soundLevel(id, soundLevel)) addSpelling(flags, soundLevel);
    });
    return flags;
}

void addFlags(ToneFlags& to, const ToneFlags& from) {
    to.level = to.level || from.level;
    to.oblique = to.oblique || from.oblique;
}

// The reading chain, asked of a source that answers its "first row where"
// and "every row where" questions: the tables themselves (TableChain) or
// maps of them (MappedChain). Both answer alike.
template <typename Chain>
ToneFlags readingChainFlags(const Chain& chain, const std::string& ch) {
    std::string c = ch;
    if (const std::string* renamed = chain.renamed(c)) c = *renamed;
    if (const std::string* traditional = chain.traditionalForm(c)) c = *traditional;

    // The character's own spellings, when it has any, win over those of all
    // the characters of its head.
    bool hasOwnSpellings = false;
    const ToneFlags own = spellingFlags(chain, c, hasOwnSpellings);
    return hasOwnSpellings ? own : chain.headFlags(c);
}

template <typename Row, typename Key>
const Row* firstRow(const std::vector<Row>& table, Key keyOf, const std::string& key) {
    for (const Row& row : table) {
        if (keyOf(row) == key) return &row;
    }
    return nullptr;
}

// The reading chain read straight from the tables.
class TableChain {
public:
    explicit TableChain(const Engine& engine) : e_(engine) {}

    const std::string* renamed(const std::string& c) const {
        const auto* row = firstRow(e_.renameMap, [](const Engine::RenameMap& r) -> const std::string& { return r.chr; }, c);
        return row ? &row->fanti : nullptr;
    }
    const std::string* traditionalForm(const std::string& c) const {
        const auto* row = firstRow(e_.fanJian, [](const Engine::FanJian& r) -> const std::string& { return r.jianti; }, c);
        return row ? &row->fanti : nullptr;
    }
    // The tones of the spellings of every character sharing c's head; of c
    // alone when it has no head.
    ToneFlags headFlags(const std::string& c) const {
        bool has = false;
        const auto* own = firstRow(e_.hanziFj, [](const Engine::HanziFj& r) -> const std::string& { return r.chr; }, c);
        if (!own) return spellingFlags(*this, c, has);
        ToneFlags all;
        for (const Engine::HanziFj& row : e_.hanziFj) {
            if (row.zitouId == own->zitouId) addFlags(all, spellingFlags(*this, row.chr, has));
        }
        return all;
    }
    template <typename Visit>
    void forEachSpelling(const std::string& head, Visit visit) const {
        for (const Engine::FanToQie& row : e_.fanToQie) {
            if (row.zitou == head) visit(row.fanqieId);
        }
    }
    bool soundLevel(std::int32_t id, std::uint8_t& level) const {
        for (const Engine::FanQie& row : e_.fanQie) {
            if (row.id == id) {
                level = row.soundLevel;
                return true;
            }
        }
        return false;
    }

private:
    const Engine& e_;
};

// The reading chain answered from maps of the tables, to work out the
// index. Each "first row" map keeps the row a scan from the top finds first.
class MappedChain {
public:
    explicit MappedChain(const Engine& e) {
        for (const auto& row : e.renameMap) renameOf_.emplace(row.chr, row.fanti);
        for (const auto& row : e.fanJian) traditionalOf_.emplace(row.jianti, row.fanti);
        for (const auto& row : e.fanToQie) spellingsOf_[row.zitou].push_back(row.fanqieId);
        for (const auto& row : e.fanQie) soundLevelOf_.emplace(row.id, row.soundLevel);
        // Each row adds its character's spellings to its head once, so that
        // a head shared by many characters costs no more than its rows.
        for (const auto& row : e.hanziFj) {
            zitouIdOf_.emplace(row.chr, row.zitouId);
            bool has = false;
            addFlags(headFlagsOf_[row.zitouId], spellingFlags(*this, row.chr, has));
        }
    }

    const std::string* renamed(const std::string& c) const { return valueOf(renameOf_, c); }
    const std::string* traditionalForm(const std::string& c) const { return valueOf(traditionalOf_, c); }
    ToneFlags headFlags(const std::string& c) const {
        bool has = false;
        const std::int32_t* zitouId = valueOf(zitouIdOf_, c);
        return zitouId ? *valueOf(headFlagsOf_, *zitouId) : spellingFlags(*this, c, has);
    }
    template <typename Visit>
    void forEachSpelling(const std::string& head, Visit visit) const {
        if (const auto* ids = valueOf(spellingsOf_, head)) {
            for (std::int32_t id : *ids) visit(id);
        }
    }
    bool soundLevel(std::int32_t id, std::uint8_t& level) const {
        const std::uint8_t* found = valueOf(soundLevelOf_, id);
        if (found) level = *found;
        return found != nullptr;
    }

private:
    template <typename Map, typename Key>
    static const typename Map::mapped_type* valueOf(const Map& map, const Key& key) {
        const auto found = map.find(key);
        return found == map.end() ? nullptr : &found->second;
    }

    std::unordered_map<std::string, std::string> renameOf_;
    std::unordered_map<std::string, std::string> traditionalOf_;
    std::unordered_map<std::string, std::int32_t> zitouIdOf_;
    std::unordered_map<std::int32_t, ToneFlags> headFlagsOf_;  // the spellings of all its characters
    std::unordered_map<std::string, std::vector<std::int32_t>> spellingsOf_;
    std::unordered_map<std::int32_t, std::uint8_t> soundLevelOf_;
};

std::string orNone(const std::string& verdict) { return verdict.empty() ? "无" : verdict; }

}  // namespace

// ---- the indexes ----

ReadingChainIndex ReadingChainIndex::build(const Engine& e) {
    ReadingChainIndex index;
    index.renameStamp = TableStamp(e.renameMap);
    index.fanJianStamp = TableStamp(e.fanJian);
    index.hanziFjStamp = TableStamp(e.hanziFj);
    index.fanToQieStamp = TableStamp(e.fanToQie);
    index.fanQieStamp = TableStamp(e.fanQie);
    const MappedChain chain(e);
    auto add = [&](const std::string& ch) {
        if (index.tones.flagsByChar.count(ch) == 0) index.tones.flagsByChar.emplace(ch, readingChainFlags(chain, ch));
    };
    for (const auto& row : e.renameMap) add(row.chr);
    for (const auto& row : e.fanJian) add(row.jianti);
    for (const auto& row : e.hanziFj) add(row.chr);
    for (const auto& row : e.fanToQie) add(row.zitou);
    return index;
}

bool ReadingChainIndex::covers(const Engine& e) const {
    return renameStamp.matches(e.renameMap) && fanJianStamp.matches(e.fanJian) &&
           hanziFjStamp.matches(e.hanziFj) && fanToQieStamp.matches(e.fanToQie) &&
           fanQieStamp.matches(e.fanQie);
}

ToneFlags ToneIndex::flagsOf(const std::string& ch) const {
    const auto found = flagsByChar.find(ch);
    return found == flagsByChar.end() ? ToneFlags{} : found->second;
}

HanziIndex HanziIndex::build(const std::vector<HanziEntry>& rows) {
    HanziIndex index;
    index.stamp = TableStamp(rows);
    for (const HanziEntry& row : rows) addModernReading(index.tones.flagsByChar[row.chr], row);
    return index;
}

// ---- the lookups ----

namespace plain {

std::string hanziYun(const Engine& engine, const std::string& ch) {
    ToneFlags flags;
    for (const HanziEntry& row : engine.hanzi) {
        if (row.chr == ch) addModernReading(flags, row);
    }
    return verdictOf(flags);
}

std::string zhongGuYun(const Engine& engine, const std::string& ch) {
    return verdictOf(readingChainFlags(TableChain(engine), ch));
}

}  // namespace plain

std::string Engine::hanziYun(const std::string& ch) const {
    if (!lookupIndex_ || !lookupIndex_->hanzi.stamp.matches(hanzi)) return plain::hanziYun(*this, ch);
    return verdictOf(lookupIndex_->hanzi.tones.flagsOf(ch));
}

std::string Engine::zhongGuYun(const std::string& ch) const {
    if (!lookupIndex_ || !lookupIndex_->chain.covers(*this)) return plain::zhongGuYun(*this, ch);
    return verdictOf(lookupIndex_->chain.tones.flagsOf(ch));
}

std::string Engine::debugCharYun(const std::string& ch) const {
    std::string line = "词林:";
    std::vector<std::int32_t> groups;
    if (findCiValue(ch, groups)) {
        bool anyLevel = false;
        bool anyOther = false;
        for (std::int32_t v : groups) {
            line += std::to_string(v) + ",";
            (cilinGroupIsLevel(v) ? anyLevel : anyOther) = true;
        }
        line += anyLevel && anyOther ? " [平仄冲突]" : anyLevel ? " [平]" : " [仄]";
    } else {
        line += "未收";
    }
    line += " 中古:" + orNone(zhongGuYun(ch));
    line += " 拼音:" + orNone(hanziYun(ch));
    if (wordIsRu(ch)) line += " [入声]";
    char tail[256];
    std::snprintf(tail, sizeof tail, " (%s)", ch.c_str());
    return line + tail;
}

}  // namespace ci
