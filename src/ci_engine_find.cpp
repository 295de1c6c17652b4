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

// A placement that leaves an input sentence out when that is not allowed.
constexpr std::int32_t kUnplaceable = -1000000;
// Scores below this come from a path that leaves an input sentence out.
constexpr std::int32_t kPlaceableFloor = -499999;
constexpr std::int32_t kDefaultLimit = 30;

// One sentence of the user's lines, with what the fit test needs of its
// Chinese characters.
struct InputSentence {
    std::string text;
    std::vector<std::string> elements;   // every character, Chinese or not
    std::vector<std::uint8_t> tones;     // one per Chinese character
    std::vector<bool> entering;          // one per Chinese character
};

bool isSeparator(const std::string& ch) {
    static const char* const kSeparators[] = {
        " ", "\xE3\x80\x80", ",", "，", ".", "．", "。", "、", ";", "；", ":", "：", "?",
        "？", "!", "！", "…", "—", "《", "》", "<", ">", "\r", "\n", "\t"};
    for (const char* separator : kSeparators) {
        if (ch == separator) return true;
    }
    return false;
}

std::vector<InputSentence> splitSentences(const std::string& text) {
    std::vector<InputSentence> sentences;
    InputSentence current;
    for (std::string& ch : utf8_split(text)) {
        if (isSeparator(ch)) {
            if (!current.elements.empty()) sentences.push_back(std::move(current));
            current = InputSentence();
            continue;
        }
        current.text += ch;
        current.elements.push_back(std::move(ch));
    }
    if (!current.elements.empty()) sentences.push_back(std::move(current));
    return sentences;
}

// Deals the reduction's tone codes out to the sentences, in order.
void dealTones(std::vector<InputSentence>& sentences, const InputInfo& info, const Engine& engine) {
    const std::size_t available = std::min(info.chars.size(), info.charTones.size());
    std::size_t next = 0;
    for (InputSentence& sentence : sentences) {
        for (const std::string& ch : sentence.elements) {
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

// The fit and score tables of one body.
struct PlacementTables {
    std::size_t n = 0;                 // input sentences
    std::size_t m = 0;                 // body sentences
    std::vector<bool> fit;             // n rows of m
    std::vector<std::int32_t> score;   // n + 1 rows of m + 1

    std::int32_t scoreAt(std::size_t i, std::size_t k) const { return score[i * (m + 1) + k]; }

    // Input sentence i can go into body sentence k and still leave a valid rest.
    bool takes(std::size_t i, std::size_t k) const {
        return fit[i * m + k] && scoreAt(i + 1, k + 1) >= kPlaceableFloor;
    }

    // The number of input sentences that the best placement holds.
    std::int32_t best() const { return scoreAt(0, 0); }

    // Per body sentence, the input sentence placed there or -1. The earliest
    // body sentence that keeps the best total takes each input sentence, and
    // a body sentence is left empty before an input sentence is dropped.
    std::vector<std::int32_t> placement() const {
        std::vector<std::int32_t> slots(m, -1);
        std::size_t i = 0;
        std::size_t k = 0;
        while (i < n && k < m) {
            if (takes(i, k) && scoreAt(i + 1, k + 1) + 1 == scoreAt(i, k)) {
                slots[k] = static_cast<std::int32_t>(i);
                ++i;
                ++k;
            } else if (scoreAt(i, k + 1) >= scoreAt(i, k)) {
                ++k;
            } else {
                ++i;
            }
        }
        return slots;
    }
};

// Scores count the input sentences i.. placed in order into the body
// sentences k..; without dropping, a path that leaves one out is unplaceable.
PlacementTables buildTables(const std::vector<InputSentence>& input, const Body& body, bool allowDrop) {
    PlacementTables t;
    t.n = input.size();
    t.m = static_cast<std::size_t>(body.sentenceNum);
    t.fit.resize(t.n * t.m);
    for (std::size_t i = 0; i < t.n; ++i) {
        for (std::size_t k = 0; k < t.m; ++k) t.fit[i * t.m + k] = sentenceFits(input[i], body.sentences[k]);
    }
    t.score.assign((t.n + 1) * (t.m + 1), kUnplaceable);
    auto cell = [&t](std::size_t i, std::size_t k) -> std::int32_t& { return t.score[i * (t.m + 1) + k]; };
    for (std::size_t k = 0; k <= t.m; ++k) cell(t.n, k) = 0;
    for (std::size_t i = 0; i < t.n; ++i) cell(i, t.m) = allowDrop ? 0 : kUnplaceable;
    for (std::size_t i = t.n; i-- > 0;) {
        for (std::size_t k = t.m; k-- > 0;) {
            std::int32_t value = t.scoreAt(i, k + 1);
            if (allowDrop) value = std::max(value, t.scoreAt(i + 1, k));
            if (t.takes(i, k)) value = std::max(value, t.scoreAt(i + 1, k + 1) + 1);
            cell(i, k) = value;
        }
    }
    return t;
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

    std::vector<Accepted> candidates;
    for (const Body& body : bodies) {
        if (!passesFilters(body, inputCount, options)) continue;
        const PlacementTables tables = buildTables(sentences, body, options.allowDrop);
        const std::int32_t best = tables.best();
        if (best < inputCount) {
            if (!options.allowDrop) {
                result.dropNeeded = true;
                continue;
            }
            if (best <= 0) continue;
        }
        candidates.push_back(accept(body, best, tables.placement(), inputChars));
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
