// The tune finder: which bodies can hold the user's lines, sentence by
// sentence in order, and how the lines sit in each of them.
#include "ci_engine.h"
#include "ci_engine_internal.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ci {

bool isCommonTitle(const std::string& title) {
    static const char* const kList[] = {
        "江城子", "水调歌头", "念奴娇", "沁园春", "满江红", "浣溪沙", "蝶恋花", "临江仙",
        "菩萨蛮", "鹧鸪天", "西江月", "清平乐", "虞美人", "卜算子", "青玉案", "定风波",
        "如梦令", "一剪梅", "醉花阴", "点绛唇", "南乡子", "相见欢", "渔家傲", "踏莎行",
        "忆江南", "望江南", "长相思", "采桑子", "木兰花", "玉楼春", "声声慢", "雨霖铃",
        "八声甘州", "扬州慢", "苏幕遮", "少年游", "破阵子", "诉衷情", "生查子", "更漏子",
        "谒金门", "天仙子", "风入松", "唐多令", "小重山", "高阳台", "解语花", "疏影",
        "暗香", "齐天乐", "贺新郎", "摸鱼儿", "烛影摇红", "眼儿媚", "千秋岁", "乌夜啼",
        "减字木兰花", "阮郎归", "朝中措", "画堂春", "武陵春", "醉花间", "应天长", "桂枝香",
        "水龙吟", "永遇乐", "望海潮", "兰陵王", "玉漏迟", "粉蝶儿", "女冠子", "酒泉子",
        "醉太平", "河传", "杨柳枝", "竹枝", "浪淘沙", "忆王孙", "木兰花慢", "风流子",
        nullptr};
    // Every accepted body asks, so the list is hashed once.
    static const std::unordered_set<std::string_view> kTitles(std::begin(kList), std::end(kList) - 1);
    return kTitles.count(title) != 0;
}

namespace {

const char* const kNoHanzi = "没有可识别的汉字";
const char* const kDropWouldHelp = "没有词牌能原样容纳你的全部句子（可放开「允许舍句」再试）";
const char* const kNothingFound = "没有找到合适的词牌";

constexpr std::int32_t kDefaultLimit = 30;

// One sentence of the user's lines, with what the fit test needs of its
// Chinese characters.
struct InputSentence {
    std::string text;                    // every character, Chinese or not
    std::vector<std::uint8_t> tones;     // one per Chinese character
    std::vector<bool> entering;          // one per Chinese character
};

bool isSeparator(const std::string& text, std::size_t pos, std::size_t length) {
    static const char* const kSeparators[] = {
        " ", "\xE3\x80\x80", ",", "，", ".", "．", "。", "、", ";", "；", ":", "：", "?",
        "？", "!", "！", "…", "—", "《", "》", "<", ">", "\r", "\n", "\t"};
    for (const char* separator : kSeparators) {
        if (text.compare(pos, length, separator) == 0) return true;
    }
    return false;
}

std::vector<InputSentence> splitSentences(const std::string& text) {
    std::vector<InputSentence> sentences;
    std::string current;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = utf8_char_length(text, pos);
        if (!isSeparator(text, pos, length)) {
            current.append(text, pos, length);
        } else if (!current.empty()) {
            sentences.push_back({std::move(current), {}, {}});
            current.clear();
        }
        pos += length;
    }
    if (!current.empty()) sentences.push_back({std::move(current), {}, {}});
    return sentences;
}

// Deals the reduction's tone codes out to the sentences, in order.
void dealTones(std::vector<InputSentence>& sentences, const InputInfo& info, const Engine& engine) {
    const std::size_t available = std::min(info.chars.size(), info.charTones.size());
    std::size_t next = 0;
    for (InputSentence& sentence : sentences) {
        for (const std::string& ch : utf8_split(sentence.text)) {
            if (!isCiHanzi(ch) || next >= available) continue;
            sentence.tones.push_back(info.charTones[next]);
            sentence.entering.push_back(engine.wordIsRu(info.chars[next]));
            ++next;
        }
    }
}

std::string signString(const std::vector<std::uint8_t>& tones) {
    std::string signs;
    for (std::uint8_t code : tones) signs += actualSign(code, code);
    return signs;
}

std::uint8_t ruleAt(const Sentence& sentence, std::int64_t position) {
    return position >= 0 && position < static_cast<std::int64_t>(sentence.rule.size())
               ? sentence.rule[position]
               : 0;
}

std::int32_t rhymeTypeOf(const Sentence& sentence) {
    return ruleAt(sentence, sentence.num);
}

struct RhymeScan {
    std::int32_t rhymed = 0;
    bool level = false;
    bool oblique = false;
    bool change = false;
};

RhymeScan scanRhymes(const Body& body) {
    RhymeScan scan;
    for (const Sentence& sentence : body.sentences) {
        const std::int32_t type = rhymeTypeOf(sentence);
        if (type != 0) ++scan.rhymed;
        scan.level = scan.level || type == 2;
        scan.oblique = scan.oblique || type == 1;
        scan.change = scan.change || type == 7;
    }
    return scan;
}

bool rhymeKindMissing(const RhymeScan& scan, const std::string& kind) {
    return (kind == "ping" && !scan.level) || (kind == "zhe" && !scan.oblique) ||
           (kind == "huan" && !scan.change);
}

bool densityOutOfBounds(const RhymeScan& scan, const Body& body, const FindOptions& options) {
    double density = 0;
    if (options.densMode == 1 && body.number > 0) {
        density = scan.rhymed * 100.0 / body.number;
    } else if (options.densMode == 2) {
        density = scan.rhymed * 100.0 / body.sentenceNum;
    } else {
        return false;
    }
    return (options.densMin > 0 && density < options.densMin) ||
           (options.densMax > 0 && density > options.densMax);
}

// A body whose stated sentence count is not positive, or names sentences
// that its list does not hold, has no sentences to place lines into.
bool hasUsableSentences(const Body& body) {
    return body.sentenceNum > 0 && static_cast<std::size_t>(body.sentenceNum) <= body.sentences.size();
}

bool passesFilters(const Body& body, std::int32_t inputCount, const FindOptions& options) {
    const std::int32_t m = body.sentenceNum;
    const std::int32_t c = body.number;
    if (!hasUsableSentences(body)) return false;
    if (options.allowFill ? (m < inputCount && !options.allowDrop) : m != inputCount) return false;
    if (options.zhiMin > 0 && c < options.zhiMin) return false;
    if (options.zhiMax > 0 && c > options.zhiMax) return false;
    if (m < options.juMin) return false;
    if (options.juMax > 0 && m > options.juMax) return false;
    const RhymeScan scan = scanRhymes(body);
    return !rhymeKindMissing(scan, options.yun) && !densityOutOfBounds(scan, body, options);
}

// Whether an input sentence satisfies every tone rule of a body sentence.
// An entering-tone character may stand where a level tone is required.
bool sentenceFits(const InputSentence& input, const Sentence& target) {
    if (static_cast<std::int64_t>(input.tones.size()) != target.num) return false;
    for (std::size_t j = 0; j < input.tones.size(); ++j) {
        const std::uint8_t rule = ruleAt(target, j);
        const std::uint8_t tone = input.tones[j];
        if (rule == 1 && (tone == 2 || tone == 6)) return false;
        if (rule == 2 && (tone == 1 || tone == 7) && !input.entering[j]) return false;
    }
    return true;
}

// The input sentences, in text order, that satisfy one body sentence's rules.
using Fits = std::vector<std::int32_t>;

// Only the positions whose rule asks for a definite tone tell two body
// sentences of one length apart in what they take.
std::string rulePattern(const Sentence& target) {
    std::string pattern(static_cast<std::size_t>(target.num), '0');
    for (std::size_t j = 0; j < pattern.size(); ++j) {
        const std::uint8_t rule = ruleAt(target, static_cast<std::int64_t>(j));
        if (rule == 1 || rule == 2) pattern[j] = static_cast<char>('0' + rule);
    }
    return pattern;
}

// The fits of every rule pattern that a body asks for, each worked out once
// per call: the bodies share most of their sentence patterns.
struct FitCache {
    const std::vector<InputSentence>& input;
    std::unordered_map<std::int64_t, std::vector<std::int32_t>> byLength;   // in text order
    std::unordered_map<std::string, Fits> byPattern;

    explicit FitCache(const std::vector<InputSentence>& sentences) : input(sentences) {
        for (std::size_t i = 0; i < input.size(); ++i) {
            byLength[static_cast<std::int64_t>(input[i].tones.size())].push_back(static_cast<std::int32_t>(i));
        }
    }

    const Fits& fitsOf(const Sentence& target) {
        static const Fits kNone;
        const auto sameLength = byLength.find(target.num);
        if (sameLength == byLength.end()) return kNone;
        const auto [entry, added] = byPattern.try_emplace(rulePattern(target));
        if (added) {
            for (std::int32_t i : sameLength->second) {
                if (sentenceFits(input[i], target)) entry->second.push_back(i);
            }
        }
        return entry->second;
    }
};

// How many input sentences a body can take, in order, from any point on.
// The count only falls as the start moves on through the text, so it is kept
// by its steps: lastStart[k][v] is the last input sentence from which v of
// them fit into the body sentences k.. (-1: from none). The work then grows
// with the body's sentences, not with the length of the text.
struct PlacementReach {
    std::int32_t n = 0;                    // input sentences
    std::size_t m = 0;                     // body sentences
    std::size_t width = 0;                 // counts 0 .. min(n, m)
    std::vector<const Fits*> takers;       // per body sentence, the input sentences it can take
    std::vector<std::int32_t> lastStart;   // m + 1 rows of width

    std::int32_t lastStartFor(std::size_t k, std::size_t v) const { return lastStart[k * width + v]; }

    // The most input sentences from i on that fit into the body sentences from k on.
    std::int32_t placeable(std::int32_t i, std::size_t k) const {
        const auto row = lastStart.begin() + static_cast<std::ptrdiff_t>(k * width);
        const auto reached = std::partition_point(row, row + static_cast<std::ptrdiff_t>(width),
                                                  [i](std::int32_t start) { return start >= i; });
        return static_cast<std::int32_t>(reached - row) - 1;
    }

    // The number of input sentences that the best placement holds.
    std::int32_t best() const { return placeable(0, 0); }

    bool takes(std::size_t k, std::int32_t i) const {
        return std::binary_search(takers[k]->begin(), takers[k]->end(), i);
    }

    // The last input sentence at or before x that body sentence k takes, or -1.
    std::int32_t lastTakenUpTo(std::size_t k, std::int32_t x) const {
        const auto after = std::upper_bound(takers[k]->begin(), takers[k]->end(), x);
        return after == takers[k]->begin() ? -1 : *std::prev(after);
    }

    // The first input sentence from i on that body sentence k takes, or n.
    std::int32_t firstTakenFrom(std::size_t k, std::int32_t i) const {
        const auto found = std::lower_bound(takers[k]->begin(), takers[k]->end(), i);
        return found == takers[k]->end() ? n : *found;
    }

    // Per body sentence, the input sentence placed there or -1. The earliest
    // body sentence that keeps the best total takes each input sentence, and
    // a body sentence is left empty before an input sentence is dropped.
    // Without dropping, only a body that holds every input sentence is read
    // back, and then no sentence is dropped.
    std::vector<std::int32_t> placement() const {
        std::vector<std::int32_t> slots(m, -1);
        std::int32_t i = 0;
        std::size_t k = 0;
        while (i < n && k < m) {
            const std::int32_t here = placeable(i, k);
            if (takes(k, i) && placeable(i + 1, k + 1) + 1 == here) {
                slots[k] = i;
                ++i;
                ++k;
            } else if (placeable(i, k + 1) >= here) {
                ++k;
            } else {
                // Every sentence before the next one that fits here is left out.
                i = firstTakenFrom(k, i);
            }
        }
        return slots;
    }
};

// From body sentence k on, v input sentences are reached from the last start
// that reaches them from k+1 on, or from the last sentence that fits k and
// leaves v-1 reachable after it.
PlacementReach reachOf(const Body& body, std::int32_t inputCount, FitCache& cache) {
    PlacementReach reach;
    reach.n = inputCount;
    reach.m = static_cast<std::size_t>(body.sentenceNum);
    reach.width = std::min<std::size_t>(static_cast<std::size_t>(inputCount), reach.m) + 1;
    reach.takers.resize(reach.m);
    reach.lastStart.assign((reach.m + 1) * reach.width, -1);
    for (std::size_t k = 0; k <= reach.m; ++k) reach.lastStart[k * reach.width] = inputCount;
    for (std::size_t k = reach.m; k-- > 0;) {
        reach.takers[k] = &cache.fitsOf(body.sentences[k]);
        for (std::size_t v = 1; v < reach.width; ++v) {
            const std::int32_t viaThisSentence = reach.lastTakenUpTo(k, reach.lastStartFor(k + 1, v - 1) - 1);
            reach.lastStart[k * reach.width + v] = std::max(reach.lastStartFor(k + 1, v), viaThisSentence);
        }
    }
    return reach;
}

std::int32_t saturatedInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

FindResult::Slot makeSlot(const Sentence& sentence, std::int32_t inputIndex,
                          const std::vector<InputSentence>& input) {
    FindResult::Slot slot;
    slot.inputIndex = inputIndex;
    const std::int64_t ruled = std::min<std::int64_t>(sentence.num, sentence.rule.size());
    for (std::int64_t j = 0; j < ruled; ++j) slot.ruleStr += ruleSign(sentence.rule[j]);
    if (inputIndex >= 0) {
        const InputSentence& placed = input[inputIndex];
        slot.text = placed.text;
        for (std::size_t j = 0; j < placed.tones.size(); ++j) {
            slot.actualStr += actualSign(placed.tones[j], ruleAt(sentence, j));
        }
    }
    slot.example = sentence.text;
    slot.num = sentence.num;
    slot.yunType = rhymeTypeOf(sentence);
    slot.yunTypeName = yunTypeName(slot.yunType);
    slot.tip = sentence.tip;
    return slot;
}

// An accepted body: its candidate, whose slots are filled only once it has
// made the cut, and the placement they are filled from.
struct Accepted {
    FindResult::Candidate candidate;
    const Body* body = nullptr;
    std::vector<std::int32_t> placement;
};

Accepted accept(const Body& body, std::int32_t best, std::vector<std::int32_t> placement,
                std::int32_t inputChars) {
    Accepted accepted{FindResult::Candidate(), &body, std::move(placement)};
    FindResult::Candidate& candidate = accepted.candidate;
    candidate.title = body.title;
    candidate.subtitle = body.subtitle;
    candidate.author = body.author;
    candidate.sentenceNum = body.sentenceNum;
    candidate.totalChars = body.number;
    candidate.placed = best;
    candidate.needFill = body.sentenceNum - best;
    for (std::size_t k = 0; k < accepted.placement.size(); ++k) {
        if (accepted.placement[k] != -1) candidate.placedChars += body.sentences[k].num;
    }
    candidate.fillChars = saturatedInt32(std::int64_t{body.number} - candidate.placedChars);
    candidate.myChars = inputChars;
    candidate.ratio = body.number > 0 ? candidate.placedChars * 100.0 / body.number : 0.0;
    candidate.common = isCommonTitle(body.title);
    return accepted;
}

FindResult::Candidate withSlots(Accepted accepted, const std::vector<InputSentence>& input) {
    FindResult::Candidate candidate = std::move(accepted.candidate);
    const std::vector<Sentence>& sentences = accepted.body->sentences;
    candidate.slots.reserve(accepted.placement.size());
    for (std::size_t k = 0; k < accepted.placement.size(); ++k) {
        candidate.slots.push_back(makeSlot(sentences[k], accepted.placement[k], input));
    }
    return candidate;
}

// Placed characters count for, input left out and body left to write against.
std::int64_t candidateScore(const FindResult::Candidate& c) {
    return std::int64_t{c.placedChars} - (std::int64_t{c.myChars} - c.placedChars) - c.fillChars;
}

bool candidateOrder(const FindResult::Candidate& a, const FindResult::Candidate& b, bool commonFirst) {
    const std::int64_t scoreA = candidateScore(a);
    const std::int64_t scoreB = candidateScore(b);
    if (scoreA != scoreB) return scoreA > scoreB;
    if (a.ratio != b.ratio) return a.ratio > b.ratio;
    if (a.placed != b.placed) return a.placed > b.placed;
    if (commonFirst && a.common != b.common) return a.common;
    return a.totalChars < b.totalChars;
}

}  // namespace

FindResult Engine::findCipai(const std::string& text, const FindOptions& options) const {
    FindResult result;
    std::vector<InputSentence> sentences = splitSentences(text);
    if (sentences.empty()) {
        result.message = kNoHanzi;
        return result;
    }

    std::string joinedText;
    for (const InputSentence& sentence : sentences) joinedText += sentence.text;
    InputInfo info;
    parseInputData(joinedText, info, result.yunBothChars, result.pinBothChars, result.unknowWords);
    if (info.hanziCount <= 0) {
        result.message = kNoHanzi;
        return result;
    }

    dealTones(sentences, info, *this);
    const std::int32_t inputCount = static_cast<std::int32_t>(sentences.size());
    result.inputSentences = inputCount;
    std::int32_t inputChars = 0;
    for (const InputSentence& sentence : sentences) {
        inputChars += static_cast<std::int32_t>(sentence.tones.size());
        result.input.push_back(sentence.text);
        result.inputActual.push_back(signString(sentence.tones));
    }

    FitCache fitCache(sentences);
    std::vector<Accepted> candidates;
    for (const Body& body : bodies) {
        if (!passesFilters(body, inputCount, options)) continue;
        // The reach may leave input sentences out; it reaches them all exactly
        // when the body holds them all without leaving any out.
        const PlacementReach reach = reachOf(body, inputCount, fitCache);
        const std::int32_t best = reach.best();
        if (best < inputCount) {
            if (!options.allowDrop) {
                result.dropNeeded = true;
                continue;
            }
            if (best <= 0) continue;
        }
        candidates.push_back(accept(body, best, reach.placement(), inputChars));
    }

    result.totalMatched = static_cast<std::int32_t>(candidates.size());
    if (candidates.empty()) {
        result.message = result.dropNeeded ? kDropWouldHelp : kNothingFound;
        return result;
    }
    std::stable_sort(candidates.begin(), candidates.end(), [&options](const Accepted& a, const Accepted& b) {
        return candidateOrder(a.candidate, b.candidate, options.commonFirst);
    });
    const std::size_t limit = options.limit >= 1 ? options.limit : kDefaultLimit;
    if (candidates.size() > limit) candidates.resize(limit);
    for (Accepted& accepted : candidates) {
        result.candidates.push_back(withSlots(std::move(accepted), sentences));
    }
    result.found = true;
    return result;
}

}  // namespace ci
