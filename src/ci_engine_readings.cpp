// Level and oblique readings of a character outside the rhyme books: modern
// readings from hanzi.json, Middle Chinese fanqie spellings through the
// reading chain (rename, traditional form, character head, spelling).
#include <algorithm>
#include <cstdio>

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

// The reading chain, asked of a source that answers its "first row where"
// questions: the tables themselves (TableChain) or their maps
// (ReadingChainIndex). Both give the same answers, in the same orders.
template <typename Chain>
std::string readingChainVerdict(const Chain& chain, const std::string& ch) {
    std::string c = ch;
    if (const std::string* renamed = chain.renamed(c)) c = *renamed;
    if (const std::string* traditional = chain.traditionalForm(c)) c = *traditional;

    std::vector<std::int32_t> ids;
    std::vector<std::int32_t> ownIds;  // the character's own spellings win over its head's
    for (const std::string& head : chain.headsSharing(c)) {
        for (std::int32_t id : chain.spellingIds(head)) {
            ids.push_back(id);
            if (head == c) ownIds.push_back(id);
        }
    }
    if (!ownIds.empty()) ids.swap(ownIds);

    ToneFlags flags;
    for (std::int32_t id : ids) {
        std::uint8_t soundLevel = 0;
        if (!chain.soundLevel(id, soundLevel)) continue;  // dangling spelling id
        (isLevelSpelling(soundLevel) ? flags.level : flags.oblique) = true;
    }
    return verdictOf(flags);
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
    std::vector<std::string> headsSharing(const std::string& c) const {
        const auto* own = firstRow(e_.hanziFj, [](const Engine::HanziFj& r) -> const std::string& { return r.chr; }, c);
        if (!own) return {c};
        std::vector<std::string> heads;
        for (const Engine::HanziFj& row : e_.hanziFj) {
            if (row.zitouId == own->zitouId && std::find(heads.begin(), heads.end(), row.chr) == heads.end()) {
                heads.push_back(row.chr);
            }
        }
        return heads;
    }
    std::vector<std::int32_t> spellingIds(const std::string& head) const {
        std::vector<std::int32_t> ids;
        for (const Engine::FanToQie& row : e_.fanToQie) {
            if (row.zitou == head) ids.push_back(row.fanqieId);
        }
        return ids;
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

const ReadingChainIndex* usableChain(const LookupIndex* index, const Engine& engine) {
    return index && index->chain.covers(engine) ? &index->chain : nullptr;
}

std::string orNone(const std::string& verdict) { return verdict.empty() ? "无" : verdict; }

}  // namespace

// ---- the reading chain's maps, answering as TableChain does ----

ReadingChainIndex ReadingChainIndex::build(const Engine& e) {
    ReadingChainIndex index;
    index.renameStamp = TableStamp(e.renameMap);
    index.fanJianStamp = TableStamp(e.fanJian);
    index.hanziFjStamp = TableStamp(e.hanziFj);
    index.fanToQieStamp = TableStamp(e.fanToQie);
    index.fanQieStamp = TableStamp(e.fanQie);
    // emplace keeps the first row of each key, as a scan from the top finds it.
    for (const auto& row : e.renameMap) index.renameOf.emplace(row.chr, row.fanti);
    for (const auto& row : e.fanJian) index.traditionalOf.emplace(row.jianti, row.fanti);
    for (const auto& row : e.hanziFj) {
        index.zitouIdOf.emplace(row.chr, row.zitouId);
        std::vector<std::string>& heads = index.headsOf[row.zitouId];
        if (std::find(heads.begin(), heads.end(), row.chr) == heads.end()) heads.push_back(row.chr);
    }
    for (const auto& row : e.fanToQie) index.spellingsOf[row.zitou].push_back(row.fanqieId);
    for (const auto& row : e.fanQie) index.soundLevelOf.emplace(row.id, row.soundLevel);
    return index;
}

bool ReadingChainIndex::covers(const Engine& e) const {
    return renameStamp.matches(e.renameMap) && fanJianStamp.matches(e.fanJian) &&
           hanziFjStamp.matches(e.hanziFj) && fanToQieStamp.matches(e.fanToQie) &&
           fanQieStamp.matches(e.fanQie);
}

const std::string* ReadingChainIndex::renamed(const std::string& c) const {
    const auto found = renameOf.find(c);
    return found == renameOf.end() ? nullptr : &found->second;
}

const std::string* ReadingChainIndex::traditionalForm(const std::string& c) const {
    const auto found = traditionalOf.find(c);
    return found == traditionalOf.end() ? nullptr : &found->second;
}

std::vector<std::string> ReadingChainIndex::headsSharing(const std::string& c) const {
    const auto own = zitouIdOf.find(c);
    if (own == zitouIdOf.end()) return {c};
    return headsOf.at(own->second);
}

std::vector<std::int32_t> ReadingChainIndex::spellingIds(const std::string& head) const {
    const auto found = spellingsOf.find(head);
    return found == spellingsOf.end() ? std::vector<std::int32_t>{} : found->second;
}

bool ReadingChainIndex::soundLevel(std::int32_t id, std::uint8_t& level) const {
    const auto found = soundLevelOf.find(id);
    if (found == soundLevelOf.end()) return false;
    level = found->second;
    return true;
}

HanziIndex HanziIndex::build(const std::vector<HanziEntry>& rows) {
    HanziIndex index;
    index.stamp = TableStamp(rows);
    for (const HanziEntry& row : rows) addModernReading(index.flagsByChar[row.chr], row);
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
    return readingChainVerdict(TableChain(engine), ch);
}

}  // namespace plain

std::string Engine::hanziYun(const std::string& ch) const {
    if (!lookupIndex_ || !lookupIndex_->hanzi.stamp.matches(hanzi)) return plain::hanziYun(*this, ch);
    const auto& flagsByChar = lookupIndex_->hanzi.flagsByChar;
    const auto found = flagsByChar.find(ch);
    return found == flagsByChar.end() ? "" : verdictOf(found->second);
}

std::string Engine::zhongGuYun(const std::string& ch) const {
    if (const ReadingChainIndex* chain = usableChain(lookupIndex_.get(), *this)) {
        return readingChainVerdict(*chain, ch);
    }
    return plain::zhongGuYun(*this, ch);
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
