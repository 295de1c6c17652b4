// The tune finder: which bodies can hold the user's lines, sentence by
// sentence in order, and how the lines sit in each of them.
#include "ci_engine.h"
#include "ci_engine_internal.h"
#include "ci_engine_lookup.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

namespace ci {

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

SentenceShapes::Rhymes scanRhymes(const Body& body) {
    SentenceShapes::Rhymes scan;
    for (const Sentence& sentence : body.sentences) {
        const std::int32_t type = rhymeTypeOf(sentence);
        if (type != kRhymeNone) ++scan.rhymed;
        scan.level = scan.level || type == kRhymeLevel;
        scan.oblique = scan.oblique || type == kRhymeOblique;
        scan.change = scan.change || type == kRhymeChange;
    }
    return scan;
}

// The rhyme a search asks every body to contain; the option is read once a call.
enum class RhymeKind { any, level, oblique, change };

RhymeKind rhymeKindAsked(const std::string& yun) {
    if (yun == "ping") return RhymeKind::level;
    if (yun == "zhe") return RhymeKind::oblique;
    if (yun == "huan") return RhymeKind::change;
    return RhymeKind::any;
}

bool rhymeKindMissing(const SentenceShapes::Rhymes& scan, RhymeKind kind) {
    return (kind == RhymeKind::level && !scan.level) || (kind == RhymeKind::oblique && !scan.oblique) ||
           (kind == RhymeKind::change && !scan.change);
}

bool densityOutOfBounds(const SentenceShapes::Rhymes& scan, const Body& body, const FindOptions& options) {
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

bool passesFilters(const Body& body, const SentenceShapes::Rhymes& rhymes, std::int32_t inputCount,
                   RhymeKind rhymeKind, const FindOptions& options) {
    const std::int32_t m = body.sentenceNum;
    const std::int32_t c = body.number;
    if (!hasUsableSentences(body)) return false;
    if (options.allowFill ? (m < inputCount && !options.allowDrop) : m != inputCount) return false;
    if (options.zhiMin > 0 && c < options.zhiMin) return false;
    if (options.zhiMax > 0 && c > options.zhiMax) return false;
    if (m < options.juMin) return false;
    if (options.juMax > 0 && m > options.juMax) return false;
    return !rhymeKindMissing(rhymes, rhymeKind) && !densityOutOfBounds(rhymes, body, options);
}

// Only the positions whose rule asks for a definite tone tell two body
// sentences of one length apart in what they take.
std::string ruleMarks(const Sentence& sentence) {
    const std::int64_t ruled = std::clamp<std::int64_t>(sentence.num, 0, sentence.rule.size());
    std::string marks;
    for (std::int64_t j = 0; j < ruled; ++j) {
        const std::uint8_t rule = sentence.rule[j];
        marks += rule == kRuleOblique || rule == kRuleLevel ? static_cast<char>('0' + rule) : '0';
    }
    marks.erase(marks.find_last_not_of('0') + 1);
    return marks;
}

// Whether an input sentence satisfies every tone rule of a body sentence.
// An entering-tone character may stand where a level tone is required.
bool sentenceFits(const InputSentence& input, const SentenceShapes::Pattern& target) {
    if (static_cast<std::int64_t>(input.tones.size()) != target.num) return false;
    for (std::size_t j = 0; j < target.marks.size(); ++j) {
        const auto rule = static_cast<std::uint8_t>(target.marks[j] - '0');
        if (toneClashes(input.tones[j], rule) && !(rule == kRuleLevel && input.entering[j])) return false;
    }
    return true;
}

// The input sentences, in text order, that satisfy one body sentence's rules.
using Fits = std::vector<std::int32_t>;

// The fits of every rule pattern of the bodies, each worked out once per
// call: the bodies share most of their sentence patterns.
std::vector<Fits> fitsOfPatterns(const std::vector<InputSentence>& input, const SentenceShapes& shapes) {
    std::map<std::int64_t, std::vector<std::int32_t>> byLength;  // the input sentences of each length
    for (std::size_t i = 0; i < input.size(); ++i) {
        byLength[static_cast<std::int64_t>(input[i].tones.size())].push_back(static_cast<std::int32_t>(i));
    }
    std::vector<Fits> fits(shapes.patterns.size());
    for (std::size_t p = 0; p < fits.size(); ++p) {
        const SentenceShapes::Pattern& target = shapes.patterns[p];
        const auto sameLength = byLength.find(target.num);
        if (sameLength == byLength.end()) continue;
        for (std::int32_t i : sameLength->second) {
            if (sentenceFits(input[i], target)) fits[p].push_back(i);
        }
    }
    return fits;
}

// How many input sentences a body can take, in order, from any point on.
// Only the body sentences that take some input sentence (the takers) can
// hold one; any other passes on what the sentences after it reach, so the
// reach is kept over the takers alone. The count only falls as the start
// moves on through the text, so it is kept by its steps: lastStart[t][v] is
// the last input sentence from which v of them fit into the takers t.. (-1:
// from none). The work then grows with the body's takers, not with the
// length of the text.
struct PlacementReach {
    struct Taker {
        std::size_t sentence = 0;      // in the body
        const Fits* fits = nullptr;    // the input sentences it takes
    };
    std::int32_t n = 0;                    // input sentences
    std::size_t width = 0;                 // counts 0 .. min(n, takers)
    std::vector<Taker> takers;             // in body order
    std::vector<std::int32_t> lastStart;   // a row per taker, and one past the last
    struct Placed {
        std::size_t sentence = 0;   // in the body
        std::int32_t input = 0;     // the input sentence placed there
    };
    std::vector<Placed> placed;            // the placement last read back, in body order

    std::int32_t lastStartFor(std::size_t t, std::size_t v) const { return lastStart[t * width + v]; }

    // The most input sentences from i on that fit into the takers from t on.
    std::int32_t placeable(std::int32_t i, std::size_t t) const {
        const auto row = lastStart.begin() + static_cast<std::ptrdiff_t>(t * width);
        const auto reached = std::partition_point(row, row + static_cast<std::ptrdiff_t>(width),
                                                  [i](std::int32_t start) { return start >= i; });
        return static_cast<std::int32_t>(reached - row) - 1;
    }

    // The number of input sentences that the best placement holds.
    std::int32_t best() const { return placeable(0, 0); }

    bool takes(std::size_t t, std::int32_t i) const {
        return std::binary_search(takers[t].fits->begin(), takers[t].fits->end(), i);
    }

    // The first input sentence from i on that taker t takes, or n.
    std::int32_t firstTakenFrom(std::size_t t, std::int32_t i) const {
        const Fits& fits = *takers[t].fits;
        const auto found = std::lower_bound(fits.begin(), fits.end(), i);
        return found == fits.end() ? n : *found;
    }

    // The body sentences that receive an input sentence, each with it. The
    // earliest body sentence that keeps the best total takes each input
    // sentence, and a body sentence is left empty before an input sentence
    // is dropped. Without dropping, only a body that holds every input
    // sentence is read back, and then no sentence is dropped.
    const std::vector<Placed>& placement() {
        placed.clear();
        std::int32_t i = 0;
        std::size_t t = 0;
        while (i < n && t < takers.size()) {
            const std::int32_t here = placeable(i, t);
            if (takes(t, i) && placeable(i + 1, t + 1) + 1 == here) {
                placed.push_back({takers[t].sentence, i});
                ++i;
                ++t;
            } else if (placeable(i, t + 1) >= here) {
                ++t;
            } else {
                // Every sentence before the next one that fits here is left out.
                i = firstTakenFrom(t, i);
            }
        }
        return placed;
    }
};

// From taker t on, v input sentences are reached from the last start that
// reaches them from t+1 on, or from the last sentence that fits t and leaves
// v-1 reachable after it. The starts fall as v grows, so the sentences that
// fit t are walked once, backwards, for the whole row; once no start is left
// before the one that reaches v-1, no more are reached.
void reachOf(const std::int32_t* patterns, std::size_t sentences, std::int32_t inputCount,
             const std::vector<Fits>& fits, PlacementReach& reach) {
    reach.n = inputCount;
    reach.takers.clear();
    for (std::size_t k = 0; k < sentences; ++k) {
        const Fits& taken = fits[patterns[k]];
        if (!taken.empty()) reach.takers.push_back({k, &taken});
    }
    const std::size_t rows = reach.takers.size();
    reach.width = std::min<std::size_t>(static_cast<std::size_t>(inputCount), rows) + 1;
    reach.lastStart.assign((rows + 1) * reach.width, -1);
    for (std::size_t t = 0; t <= rows; ++t) reach.lastStart[t * reach.width] = inputCount;
    for (std::size_t t = rows; t-- > 0;) {
        const Fits& taken = *reach.takers[t].fits;
        auto before = taken.end();  // past the last sentence taken before the start of v-1
        for (std::size_t v = 1; v < reach.width; ++v) {
            const std::int32_t restStart = reach.lastStartFor(t + 1, v - 1);
            if (restStart <= 0) break;
            while (before != taken.begin() && *std::prev(before) >= restStart) --before;
            const std::int32_t viaThisTaker = before == taken.begin() ? -1 : *std::prev(before);
            reach.lastStart[t * reach.width + v] = std::max(reach.lastStartFor(t + 1, v), viaThisTaker);
        }
    }
}

std::int32_t saturatedInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Every sign is one character of at most three bytes.
constexpr std::size_t kSignBytes = 3;

void fillSlot(FindResult::Slot& slot, const Sentence& sentence, std::int32_t inputIndex,
              const std::vector<InputSentence>& input) {
    slot.inputIndex = inputIndex;
    const std::int64_t ruled = std::min<std::int64_t>(sentence.num, sentence.rule.size());
    slot.ruleStr.reserve(kSignBytes * static_cast<std::size_t>(std::max<std::int64_t>(ruled, 0)));
    for (std::int64_t j = 0; j < ruled; ++j) slot.ruleStr += ruleSign(sentence.rule[j]);
    if (inputIndex >= 0) {
        const InputSentence& placed = input[inputIndex];
        slot.text = placed.text;
        slot.actualStr.reserve(kSignBytes * placed.tones.size());
        for (std::size_t j = 0; j < placed.tones.size(); ++j) {
            slot.actualStr += actualSign(placed.tones[j], ruleAt(sentence, j));
        }
    }
    slot.example = sentence.text;
    slot.num = sentence.num;
    slot.yunType = rhymeTypeOf(sentence);
    slot.yunTypeName = yunTypeName(slot.yunType);
    slot.tip = sentence.tip;
}

// An accepted body with what decides its rank; its candidate record, with
// the texts and slots, is written only once it has made the cut, from its
// placement worked out again.
struct Accepted {
    std::size_t index = 0;   // in the body table
    const Body* body = nullptr;
    std::int32_t placed = 0;
    std::int32_t placedChars = 0;
    std::int32_t fillChars = 0;
    double ratio = 0.0;
    bool common = false;
};

using Placement = std::vector<PlacementReach::Placed>;

// The characters of the body sentences that a placement fills: a sentence
// takes only input sentences of its own length.
std::int32_t placedCharacters(const Placement& placement, const std::vector<InputSentence>& input) {
    std::int32_t chars = 0;
    for (const PlacementReach::Placed& placed : placement) {
        chars += static_cast<std::int32_t>(input[placed.input].tones.size());
    }
    return chars;
}

Accepted accept(std::size_t index, const Body& body, bool common, std::int32_t best, std::int32_t placedChars) {
    Accepted accepted{index, &body};
    accepted.placed = best;
    accepted.placedChars = placedChars;
    accepted.fillChars = saturatedInt32(std::int64_t{body.number} - accepted.placedChars);
    accepted.ratio = body.number > 0 ? accepted.placedChars * 100.0 / body.number : 0.0;
    accepted.common = common;
    return accepted;
}

FindResult::Candidate candidateOf(const Accepted& accepted, const Placement& placement,
                                  std::int32_t inputChars, const std::vector<InputSentence>& input) {
    const Body& body = *accepted.body;
    FindResult::Candidate candidate;
    candidate.title = body.title;
    candidate.subtitle = body.subtitle;
    candidate.author = body.author;
    candidate.sentenceNum = body.sentenceNum;
    candidate.totalChars = body.number;
    candidate.placed = accepted.placed;
    candidate.needFill = body.sentenceNum - accepted.placed;
    candidate.placedChars = accepted.placedChars;
    candidate.fillChars = accepted.fillChars;
    candidate.myChars = inputChars;
    candidate.ratio = accepted.ratio;
    candidate.common = accepted.common;
    const auto sentences = static_cast<std::size_t>(body.sentenceNum);
    candidate.slots.reserve(sentences);
    auto next = placement.begin();
    for (std::size_t k = 0; k < sentences; ++k) {
        const bool filled = next != placement.end() && next->sentence == k;
        fillSlot(candidate.slots.emplace_back(), body.sentences[k], filled ? (next++)->input : -1, input);
    }
    return candidate;
}

// Placed characters count for, input left out and body left to write against.
std::int64_t candidateScore(const Accepted& c, std::int32_t inputChars) {
    return std::int64_t{c.placedChars} - (std::int64_t{inputChars} - c.placedChars) - c.fillChars;
}

// A poet asks first for the tunes that hold most of the lines, then (when
// asked) for the common ones among them; the score only ranks what is
// otherwise alike, since it counts every character still to write against a
// tune and would put short rare tunes that hold one line before a common
// tune that holds them all.
bool candidateOrder(const Accepted& a, const Accepted& b, std::int32_t inputChars, bool commonFirst) {
    if (a.placed != b.placed) return a.placed > b.placed;
    if (commonFirst && a.common != b.common) return a.common;
    const std::int64_t scoreA = candidateScore(a, inputChars);
    const std::int64_t scoreB = candidateScore(b, inputChars);
    if (scoreA != scoreB) return scoreA > scoreB;
    if (a.ratio != b.ratio) return a.ratio > b.ratio;
    if (a.body->number != b.body->number) return a.body->number < b.body->number;
    // Candidates alike in every key keep the body order.
    return a.index < b.index;
}

// The best candidates met so far, at most the limit of them, in a heap with
// the one that goes last on top. The order is total (candidates alike in
// every key keep the body order), so what is kept is exactly the head of the
// order over all candidates.
struct BestCandidates {
    std::size_t limit = 0;
    std::int32_t inputChars = 0;
    bool commonFirst = true;
    std::int32_t met = 0;
    std::vector<Accepted> heap;

    // Whether a goes before b, as the heap algorithms take it.
    auto order() const {
        return [this](const Accepted& a, const Accepted& b) { return candidateOrder(a, b, inputChars, commonFirst); };
    }

    void offer(const Accepted& candidate) {
        ++met;
        if (heap.size() < limit) {
            heap.push_back(candidate);
            std::push_heap(heap.begin(), heap.end(), order());
        } else if (order()(candidate, heap.front())) {
            std::pop_heap(heap.begin(), heap.end(), order());
            heap.back() = candidate;
            std::push_heap(heap.begin(), heap.end(), order());
        }
    }

    // The kept candidates, best first.
    std::vector<Accepted>& ordered() {
        std::sort_heap(heap.begin(), heap.end(), order());
        return heap;
    }
};

}  // namespace

SentenceShapes SentenceShapes::build(const std::vector<Body>& bodies) {
    SentenceShapes shapes;
    shapes.stamp = TableStamp(bodies);
    std::unordered_map<std::string, std::int32_t> numbers;  // by length and marks
    for (const Body& body : bodies) {
        shapes.firstOf.push_back(shapes.patternOf.size());
        shapes.common.push_back(isCommonTitle(body.title));
        shapes.rhymes.push_back(scanRhymes(body));
        for (const Sentence& sentence : body.sentences) {
            Pattern pattern{sentence.num, ruleMarks(sentence)};
            const std::string key = std::to_string(pattern.num) + ' ' + pattern.marks;
            const auto [entry, added] = numbers.try_emplace(key, static_cast<std::int32_t>(shapes.patterns.size()));
            if (added) shapes.patterns.push_back(std::move(pattern));
            shapes.patternOf.push_back(entry->second);
        }
    }
    return shapes;
}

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

    SentenceShapes shapesNow;
    const bool indexed = lookupIndex_ && lookupIndex_->shapes.stamp.matches(bodies);
    if (!indexed) shapesNow = SentenceShapes::build(bodies);
    const SentenceShapes& shapes = indexed ? lookupIndex_->shapes : shapesNow;
    const std::vector<Fits> fits = fitsOfPatterns(sentences, shapes);
    const RhymeKind rhymeKind = rhymeKindAsked(options.yun);
    PlacementReach reach;  // its tables are refilled for each body, and keep their room
    auto patternsOf = [&](std::size_t b) { return shapes.patternOf.data() + shapes.firstOf[b]; };
    auto reachBody = [&](std::size_t b) {
        reachOf(patternsOf(b), static_cast<std::size_t>(bodies[b].sentenceNum), inputCount, fits, reach);
    };
    const std::size_t limit = options.limit >= 1 ? static_cast<std::size_t>(options.limit) : kDefaultLimit;
    BestCandidates best{limit, inputChars, options.commonFirst, 0, {}};
    for (std::size_t b = 0; b < bodies.size(); ++b) {
        const Body& body = bodies[b];
        if (!passesFilters(body, shapes.rhymes[b], inputCount, rhymeKind, options)) continue;
        // The reach may leave input sentences out; it reaches them all exactly
        // when the body holds them all without leaving any out.
        reachBody(b);
        const std::int32_t placed = reach.best();
        if (placed < inputCount) {
            if (!options.allowDrop) {
                result.dropNeeded = true;
                continue;
            }
            if (placed <= 0) continue;
        }
        // A body that holds every input sentence holds every input character.
        const std::int32_t placedChars =
            placed == inputCount ? inputChars : placedCharacters(reach.placement(), sentences);
        best.offer(accept(b, body, shapes.common[b], placed, placedChars));
    }

    result.totalMatched = best.met;
    if (best.met == 0) {
        result.message = result.dropNeeded ? kDropWouldHelp : kNothingFound;
        return result;
    }
    for (const Accepted& accepted : best.ordered()) {
        reachBody(accepted.index);
        result.candidates.push_back(candidateOf(accepted, reach.placement(), inputChars, sentences));
    }
    result.found = true;
    return result;
}

}  // namespace ci
