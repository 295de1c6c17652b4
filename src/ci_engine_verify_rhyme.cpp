// Rhyme analysis of a checked ci body: the rhyme feet of the text, their
// segments, and whether each segment keeps one rhyme by 词林正韵, else by
// 平水韵, else by the rhymes of the tune's own example poem.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ci_engine.h"
#include "ci_engine_check.h"
#include "ci_engine_internal.h"

namespace ci {
namespace {

using BodyResult = VerifyResult::BodyResult;
using RhymeFoot = BodyResult::RhymeFoot;
using RhymeSeg = BodyResult::RhymeSeg;

using IndexSet = std::vector<std::int32_t>;  // short, ordered, searched linearly

bool contains(const IndexSet& set, std::int32_t value) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

void addOnce(IndexSet& set, std::int32_t value) {
    if (!contains(set, value)) set.push_back(value);
}

bool sharesAny(const IndexSet& a, const IndexSet& b) {
    return std::any_of(a.begin(), a.end(), [&](std::int32_t v) { return contains(b, v); });
}

std::string joined(const std::vector<std::string>& items, const std::string& separator) {
    std::size_t size = items.empty() ? 0 : separator.size() * (items.size() - 1);
    for (const std::string& item : items) size += item.size();
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += separator;
        out += items[i];
    }
    return out;
}

struct Segment {
    std::string type;
    std::vector<std::size_t> feet;  // indices into the body result's rhyme feet, in order
    IndexSet exampleParts;   // parts the example poem rhymes on at this segment's feet
    IndexSet exampleGroups;  // 平水韵 groups of the same example characters
};

// The last character of an example line that the rhyme analysis takes;
// punctuation, letters and digits at the end of the line are passed over.
std::string lastExampleCharacter(const std::string& line) {
    std::size_t end = line.size();
    for (std::size_t pos = line.size(); pos-- > 0;) {
        const auto b0 = static_cast<unsigned char>(line[pos]);
        if (pos > 0 && (b0 & 0xC0) == 0x80) continue;
        if (end - pos == 3) {
            const auto b1 = static_cast<unsigned char>(line[pos + 1]);
            const auto b2 = static_cast<unsigned char>(line[pos + 2]);
            const std::uint32_t cp = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
            if (kExampleHanziBlock.holds(cp)) return line.substr(pos, 3);
        }
        end = pos;
    }
    return {};
}

class RhymeAnalysis {
public:
    RhymeAnalysis(const Engine& engine, const Body& body, BodyResult& result, CheckLookups& lookups)
        : engine_(engine), body_(body), result_(result), lookups_(lookups) {}

    void run() {
        collectFeet();
        gatherExampleRhymes();
        std::vector<std::string> texts;
        for (std::size_t s = 0; s < segments_.size(); ++s) texts.push_back(judgeSegment(s));
        for (const RhymeFoot& foot : result_.rhymeFeet) result_.sentenceDetails[foot.sent].yunBu = foot.bu;
        result_.rhymeSummary = summary(texts);
    }

private:
    // Which rhyme group of the body each sentence belongs to; a sentence
    // named by several groups belongs to the last of them.
    std::vector<std::int32_t> sentenceGroupMap() const {
        const std::int64_t n = static_cast<std::int64_t>(result_.sentenceDetails.size());
        std::vector<std::int32_t> map(n, -1);
        for (std::size_t g = 0; g < body_.yunGroups.size(); ++g) {
            for (std::int32_t v : body_.yunGroups[g].feet) {
                if (v >= 1 && v <= n) map[v - 1] = static_cast<std::int32_t>(g);
            }
        }
        return map;
    }

    std::int32_t openSegment(const std::string& type) {
        segments_.push_back(Segment{type, {}, {}, {}});
        return static_cast<std::int32_t>(segments_.size() - 1);
    }

    // Without rhyme groups a segment lasts while the rhyme keeps its tone;
    // a 换韵 sentence always starts a new one.
    std::int32_t segmentByRhymeType(std::int32_t code, std::int32_t current) {
        if (code == kRhymeChange) return openSegment(yunTypeName(code));
        if (code == kRhymeOblique || code == kRhymeLevel || code == kRhymeEntering) {
            const std::string label = yunTypeName(code);
            if (current < 0) return openSegment(label);
            std::string& type = segments_[current].type;
            if (type.empty()) type = label;
            return type == label ? current : openSegment(label);
        }
        return current < 0 ? openSegment("") : current;
    }

    void collectFeet() {
        const bool byGroups = !body_.yunGroups.empty();
        std::vector<std::int32_t> groupOf;
        if (byGroups) {
            groupOf = sentenceGroupMap();
            for (const BodyYunGroup& group : body_.yunGroups) openSegment(group.tone);
        }
        result_.rhymeFeet.reserve(result_.sentenceDetails.size());
        rhymes_.reserve(result_.sentenceDetails.size());
        std::int32_t current = -1;
        for (std::size_t i = 0; i < result_.sentenceDetails.size(); ++i) {
            const auto& detail = result_.sentenceDetails[i];
            if (detail.yunType == kRhymeNone) continue;
            if (!byGroups) current = segmentByRhymeType(detail.yunType, current);
            const std::int32_t seg = byGroups ? groupOf[i] : current;
            if (seg < 0) continue;
            const FootRhymes& rhymes = lookups_.footRhymes(detail.footChar);
            rhymes_.push_back(&rhymes);
            RhymeFoot foot{static_cast<std::int32_t>(i), seg, detail.footChar, rhymes.bu, rhymes.buLabel, false};
            segments_[seg].feet.push_back(result_.rhymeFeet.size());
            result_.rhymeFeet.push_back(std::move(foot));
        }
    }

    // The rhymes that the example poem has at the sentences of the feet that
    // 词林正韵 knows.
    void gatherExampleRhymes() {
        for (std::size_t f = 0; f < rhymes_.size(); ++f) {
            const RhymeFoot& foot = result_.rhymeFeet[f];
            if (rhymes_[f]->parts.empty() || static_cast<std::size_t>(foot.sent) >= body_.sentences.size()) continue;
            const std::string example = lastExampleCharacter(body_.sentences[foot.sent].text);
            if (example.empty()) continue;
            Segment& segment = segments_[foot.seg];
            for (std::int32_t v : lookups_.ciGroups(example)) {
                if (v >= 0 && static_cast<std::size_t>(v) < engine_.cilinGroups.size()) {
                    addOnce(segment.exampleParts, engine_.cilinGroups[v].bu);
                }
            }
            for (std::int32_t d : lookups_.pingShuiGroups(example)) addOnce(segment.exampleGroups, d);
        }
    }

    std::vector<std::size_t> usableFeetOf(std::size_t s) const {
        std::vector<std::size_t> feet;
        for (std::size_t f : segments_[s].feet) {
            if (rhymes_[f]->usable()) feet.push_back(f);
        }
        return feet;
    }

    // What all the feet share: the first foot's entries that every other
    // foot has too, in the first foot's order.
    IndexSet commonTo(const std::vector<std::size_t>& feet, IndexSet FootRhymes::*member) const {
        IndexSet common = rhymes_[feet.front()]->*member;
        for (std::size_t i = 1; i < feet.size(); ++i) {
            const IndexSet& other = rhymes_[feet[i]]->*member;
            common.erase(std::remove_if(common.begin(), common.end(),
                                        [&](std::int32_t v) { return !contains(other, v); }),
                         common.end());
        }
        return common;
    }

    // Judges segment s, appends its RhymeSeg and returns its text.
    std::string judgeSegment(std::size_t s) {
        const std::vector<std::size_t> feet = usableFeetOf(s);
        RhymeSeg seg;
        seg.type = segments_[s].type;
        seg.feet = static_cast<std::int32_t>(feet.size());
        std::string text;
        if (feet.size() >= 2) {
            seg.judged = true;
            const IndexSet parts = commonTo(feet, &FootRhymes::parts);
            const IndexSet groups = commonTo(feet, &FootRhymes::groups);
            if (!parts.empty()) {
                text = judgeByCommonPart(s, parts, seg);
            } else if (!groups.empty()) {
                text = judgeByCommonGroup(groups, seg);
            } else {
                seg.consistent = agreesWithExample(feet, segments_[s]);
                text = footList(feet);
                if (seg.consistent) text = "与例词用韵一致：" + text;
                else markBadFeet(feet);
            }
        }
        result_.rhymeSegs.push_back(std::move(seg));
        return text;
    }

    std::string judgeByCommonPart(std::size_t s, const IndexSet& parts, RhymeSeg& seg) const {
        seg.top = static_cast<std::int32_t>(parts.size());
        seg.bu = buFolder(parts.front());
        const auto& feet = segments_[s].feet;
        const auto first = std::find_if(feet.begin(), feet.end(), [&](std::size_t f) {
            return result_.rhymeFeet[f].bu.find(seg.bu) != std::string::npos;
        });
        if (first != feet.end()) seg.buLabel = result_.rhymeFeet[*first].buLabel;
        return seg.buLabel.empty() ? seg.bu : seg.buLabel;
    }

    std::string judgeByCommonGroup(const IndexSet& groups, RhymeSeg& seg) const {
        seg.top = static_cast<std::int32_t>(groups.size());
        const std::string& name = engine_.pingShuiGroups[groups.front()].name;
        if (name.empty()) return "平水韵同一韵";
        seg.bu = "平水韵·" + name;
        seg.buLabel = seg.bu;
        return "平水韵「" + name + "」同一韵（词林正韵拆半，按平水韵算同一韵）";
    }

    bool agreesWithExample(const std::vector<std::size_t>& feet, const Segment& segment) const {
        return std::all_of(feet.begin(), feet.end(), [&](std::size_t f) {
            return sharesAny(rhymes_[f]->parts, segment.exampleParts) ||
                   sharesAny(rhymes_[f]->groups, segment.exampleGroups);
        });
    }

    std::string footList(const std::vector<std::size_t>& feet) const {
        std::vector<std::string> items;
        items.reserve(feet.size());
        for (std::size_t f : feet) {
            const RhymeFoot& foot = result_.rhymeFeet[f];
            items.push_back(foot.ch + "（" + foot.bu + "）");
        }
        return joined(items, "、");
    }

    // How many of the feet hold each part (or group); a foot lists each once.
    using Holders = std::vector<std::pair<std::int32_t, int>>;  // short, searched linearly

    static Holders::const_iterator holderOf(const Holders& holders, std::int32_t v) {
        return std::find_if(holders.begin(), holders.end(), [v](const auto& h) { return h.first == v; });
    }

    Holders holdersOf(const std::vector<std::size_t>& feet, IndexSet FootRhymes::*member) const {
        Holders holders;
        for (std::size_t f : feet) {
            for (std::int32_t v : rhymes_[f]->*member) {
                const auto known = holderOf(holders, v);
                if (known == holders.end()) holders.emplace_back(v, 1);
                else ++holders[known - holders.begin()].second;
            }
        }
        return holders;
    }

    // Every entry of own is among the holders, since own's foot is.
    static bool heldByAnother(const IndexSet& own, const Holders& holders) {
        return std::any_of(own.begin(), own.end(), [&](std::int32_t v) { return holderOf(holders, v)->second > 1; });
    }

    // A foot is bad when it rhymes with no other foot of its segment: no
    // other foot holds one of its parts or one of its groups.
    void markBadFeet(const std::vector<std::size_t>& feet) {
        const auto partHolders = holdersOf(feet, &FootRhymes::parts);
        const auto groupHolders = holdersOf(feet, &FootRhymes::groups);
        for (std::size_t f : feet) {
            if (heldByAnother(rhymes_[f]->parts, partHolders) || heldByAnother(rhymes_[f]->groups, groupHolders)) {
                continue;
            }
            RhymeFoot& foot = result_.rhymeFeet[f];
            foot.bad = true;
            result_.rhymeOk = false;
            if (result_.rhymeBadChars.find(foot.ch) == std::string::npos) result_.rhymeBadChars += foot.ch;
            auto& detail = result_.sentenceDetails[foot.sent];
            detail.yunBad = true;
            detail.yunBadNote = badFootNote(f, feet);
        }
    }

    std::string badFootNote(std::size_t f, const std::vector<std::size_t>& feet) const {
        std::vector<std::string> others;
        others.reserve(feet.size());
        for (std::size_t o : feet) {
            const std::string& bu = result_.rhymeFeet[o].bu;
            if (o != f && !bu.empty() && std::find(others.begin(), others.end(), bu) == others.end()) {
                others.push_back(bu);
            }
        }
        const RhymeFoot& foot = result_.rhymeFeet[f];
        std::string note = "「" + foot.ch + "」属" + foot.bu;
        if (!others.empty()) note += "，与本段其他韵脚（" + joined(others, "、") + "）都不同韵";
        return note;
    }

    std::string summary(const std::vector<std::string>& texts) const {
        std::string line;
        if (texts.size() == 1 && !texts.front().empty()) {
            line = (result_.rhymeOk ? "全篇用韵：" : "用韵不一致：") + texts.front();
        } else if (texts.size() > 1) {
            std::vector<std::string> shown;
            for (const std::string& text : texts) shown.push_back(text.empty() ? "（未定）" : text);
            line = "韵脚分 " + std::to_string(texts.size()) + " 段：" + joined(shown, " ／ ");
        }
        if (!result_.rhymeBadChars.empty()) line += "；不同韵：" + result_.rhymeBadChars;
        return line;
    }

    const Engine& engine_;
    const Body& body_;
    BodyResult& result_;
    CheckLookups& lookups_;
    std::vector<Segment> segments_;
    std::vector<const FootRhymes*> rhymes_;  // one per entry of result_.rhymeFeet
};

}  // namespace

void analyzeBodyRhyme(VerifyResult::BodyResult& result, const Body& body, CheckLookups& lookups) {
    RhymeAnalysis(lookups.engine(), body, result, lookups).run();
}

void Engine::analyzeRhyme(VerifyResult::BodyResult& result, const Body& body) const {
    const InputInfo noInput;
    CheckLookups lookups(*this, noInput);
    analyzeBodyRhyme(result, body, lookups);
}

}  // namespace ci
