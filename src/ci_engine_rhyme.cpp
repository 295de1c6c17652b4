// Rhyme groups of a character as hit records, groups by book and index, and
// the regulated-verse answers drawn from both books, 词林正韵 first.
#include <algorithm>

#include "ci_engine.h"
#include "ci_engine_internal.h"

namespace ci {

namespace {

// These names become the table of every YunHit and are compared as text, both by hitsShareGroup
// and shiYunName here and by the shi checker's own literals, so they must stay equal to them.
const char* const kCilinBook = "词林正韵";
const char* const kPingShuiBook = "平水韵";

// 上平 and 下平 are the level sections of 平水韵; every index from 89 on,
// named or not, falls under 入声.
const char* pingShuiSection(std::int32_t index) {
    // Indexes 0–14 are 上平, 15–29 下平, 30–58 上声, 59–88 去声; index 20 gives 下平 and 95 gives 入声.
    if (index <= 14) return "上平";
    if (index <= 29) return "下平";
    if (index <= 58) return "上声";
    if (index <= 88) return "去声";
    return "入声";
}

// The index is not bounds-checked here: queryYunChar passes indexes found by findCiValue, and
// fillGroup checks the range first.
YunHit cilinHit(const Engine& engine, std::int32_t index) {
    const YunGroup& g = engine.cilinGroups[static_cast<std::size_t>(index)];
    return {kCilinBook, index, g.folder, g.label};
}

YunHit pingShuiHit(const Engine& engine, std::int32_t index) {
    const PingShuiGroup& g = engine.pingShuiGroups[static_cast<std::size_t>(index)];
    // The folder is the bare rhyme name, while the label carries the section, so index 3 is
    // labelled 上平：followed by the name.
    return {kPingShuiBook, index, g.name, std::string(pingShuiSection(index)) + "：" + g.name};
}

// One group with its raw (uncleaned) lists; false for an index outside the table.
template <typename Group>
bool fillGroup(const Engine& engine, const std::vector<Group>& table, std::int32_t index,
               YunHit (*makeHit)(const Engine&, std::int32_t), YunHit& hit, std::string& simplified,
               std::string& traditional) {
    // The sign test comes before the cast because casting a negative index to size_t would wrap it
    // to a huge value.
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return false;
    const Group& g = table[static_cast<std::size_t>(index)];
    hit = makeHit(engine, index);
    simplified = g.simplified;
    traditional = g.traditional;
    return true;
}

}  // namespace

// The hits list is cleared even for an empty character, and all 词林正韵 hits are placed before any
// 平水韵 hit.
void Engine::queryYunChar(const std::string& ch, std::vector<YunHit>& hits) const {
    hits.clear();
    if (ch.empty()) return;
    std::vector<std::int32_t> groups;
    findCiValue(ch, groups);
    for (std::int32_t v : groups) hits.push_back(cilinHit(*this, v));
    findPingShuiValue(ch, groups);
    for (std::int32_t d : groups) hits.push_back(pingShuiHit(*this, d));
}

bool Engine::yunGroupOf(const std::string& book, std::int32_t index, YunHit& hit, std::string& simplified,
                        std::string& traditional) const {
    // Any book name other than "pingshui" reads 词林正韵, while yunGroupCount gives 0 for a name it
    // does not know.
    if (book == "pingshui") return fillGroup(*this, pingShuiGroups, index, pingShuiHit, hit, simplified, traditional);
    return fillGroup(*this, cilinGroups, index, cilinHit, hit, simplified, traditional);
}

std::int32_t Engine::yunGroupCount(const std::string& book) const {
    if (book == "cilin") return static_cast<std::int32_t>(cilinGroups.size());
    if (book == "pingshui") return static_cast<std::int32_t>(pingShuiGroups.size());
    return 0;
}

std::vector<std::string> Engine::yunHitTexts(const std::string& ch) const {
    std::vector<std::int32_t> groups;
    // A character missing from 词林正韵 yields the single not-found line, never an empty list.
    if (!findCiValue(ch, groups)) return {"--词林正韵未找见"};
    std::vector<std::string> lines;
    for (std::int32_t v : groups) {
        const YunGroup& g = cilinGroups[static_cast<std::size_t>(v)];
        lines.push_back("--" + g.folder + "[" + g.label + "]");
    }
    return lines;
}

bool Engine::shiCharSign(const std::string& ch, bool& ping, bool& ze) const {
    ping = false;
    ze = false;
    std::vector<std::int32_t> groups;
    findCiValue(ch, groups);
    for (std::int32_t v : groups) (cilinGroupIsLevel(v) ? ping : ze) = true;
    // Both flags may be set when a character sits in a level and an oblique group; false means
    // neither book holds it.
    if (ping || ze) return true;

    // Only a character missing from 词林正韵 is judged by 平水韵.
    findPingShuiValue(ch, groups);
    for (std::int32_t d : groups) (pingShuiGroupIsLevel(d) ? ping : ze) = true;
    return ping || ze;
}

std::string Engine::shiYunName(const std::string& ch) const {
    std::vector<YunHit> hits;
    queryYunChar(ch, hits);
    // The 词林正韵 folder wins whatever order the hits are in; the result is empty when neither book
    // has the character.
    for (const char* book : {kCilinBook, kPingShuiBook}) {
        const auto hit = std::find_if(hits.begin(), hits.end(), [&](const YunHit& h) { return h.table == book; });
        if (hit != hits.end()) return hit->folder;
    }
    return "";
}

bool hitsShareGroup(const std::vector<YunHit>& a, const std::vector<YunHit>& b) {
    for (const YunHit& x : a) {
        for (const YunHit& y : b) {
            const bool knownBook = x.table == kCilinBook || x.table == kPingShuiBook;
            // Groups are compared by folder name within one book, so a hit whose table is neither
            // book never matches.
            if (knownBook && x.table == y.table && x.folder == y.folder) return true;
        }
    }
    return false;
}

bool Engine::shiSameYun(const std::string& a, const std::string& b) const {
    std::vector<YunHit> hitsA;
    std::vector<YunHit> hitsB;
    queryYunChar(a, hitsA);
    // The answer is true when a and b share a folder in the same book.
    queryYunChar(b, hitsB);
    return hitsShareGroup(hitsA, hitsB);
}

}  // namespace ci
