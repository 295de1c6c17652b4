// The two ci checks: a text against the bodies of a named tune (verify), and
// the search for the tune of a text among all bodies (match), with the tone
// check and score of one body that both share.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ci_engine.h"
#include "ci_engine_check.h"
#include "ci_engine_internal.h"

namespace ci {
namespace {

using BodyResult = VerifyResult::BodyResult;
using SentenceDetail = BodyResult::SentenceDetail;

constexpr std::size_t kMatchLimit = 5;

bool isFreePosition(std::uint8_t rule) {
    return rule == kRuleFreeOblique || rule == kRuleFreeLevel;
}

// A level or an oblique demand; the score is shared out over these.
bool isRuledPosition(std::uint8_t rule) {
    return rule == kRuleOblique || rule == kRuleLevel;
}

std::int64_t countRuledPositions(const Body& body) {
    std::int64_t count = 0;
    for (const Sentence& sentence : body.sentences) {
        const std::int64_t ruled = std::min<std::int64_t>(sentence.num, sentence.rule.size());
        for (std::int64_t k = 0; k < ruled; ++k) {
            if (isRuledPosition(sentence.rule[k])) ++count;
        }
    }
    return count;
}

// How the character at one position fares against the position's rule.
enum class Fit { Free, Kept, Ru, Clash };

// Lays the input, character by character, on a body's sentences and keeps
// the running score.
struct ToneWalk {
    CheckLookups& lookups;
    const InputInfo& input;
    std::int64_t inputLength;
    double weight;
    double sum = 0.0;
    std::int64_t next = 0;  // input position of the next sentence's first character

    // ruledPositions: the body's level and oblique demands, at least one.
    ToneWalk(CheckLookups& lookups, const InputInfo& input, std::int64_t ruledPositions)
        : lookups(lookups),
          input(input),
          inputLength(static_cast<std::int64_t>(std::min(input.chars.size(), input.charTones.size()))),
          weight(10000.0 / static_cast<double>(ruledPositions)) {}

    std::int32_t credit() const { return static_cast<std::int32_t>((sum + 9.0) / 100.0); }

    std::uint8_t toneAt(std::int64_t p) const { return p < inputLength ? input.charTones[p] : kToneUnknown; }

    Fit fitAt(std::int64_t p, std::uint8_t rule) {
        if (isFreePosition(rule)) return Fit::Free;
        if (!toneClashes(toneAt(p), rule)) return Fit::Kept;
        // Only a known tone clashes, so the position lies within the input.
        // An entering-tone character is let through at a level position.
        if (rule == kRuleLevel && lookups.isRu(input.chars[p])) return Fit::Ru;
        return Fit::Clash;
    }

    Fit scoreAt(std::int64_t p, std::uint8_t rule) {
        const Fit fit = fitAt(p, rule);
        if (fit == Fit::Kept || fit == Fit::Ru) sum += weight;
        return fit;
    }

    // The score alone, for a sentence of at least one position.
    void scoreSentence(const Sentence& sentence) {
        for (std::int64_t k = 0; k < sentence.num; ++k) scoreAt(next + k, ruleAt(sentence, k));
        next += sentence.num;
    }

    // The score and the sentence's details, for a sentence of at least one
    // position.
    void laySentence(const Sentence& sentence, SentenceDetail& detail, BodyResult& result) {
        const std::int64_t first = next;
        const std::int64_t num = sentence.num;
        if (first + num <= inputLength) {
            detail.footChar = input.chars[first + num - 1];
            if (detail.yunType != kRhymeNone) detail.yunHits = lookups.hitTexts(detail.footChar);
        }
        const std::size_t signBytes = 3 * static_cast<std::size_t>(num);
        detail.ruleStr.reserve(signBytes);
        detail.actualStr.reserve(signBytes);
        detail.text = lookups.charsFrom(first, std::min(num, inputLength - first));
        for (std::int64_t k = 0; k < num; ++k) {
            const std::uint8_t rule = ruleAt(sentence, k);
            detail.ruleStr += ruleSign(rule);
            checkPosition(first + k, static_cast<std::int32_t>(k), rule, detail, result);
        }
        next += num;
    }

    void checkPosition(std::int64_t p, std::int32_t k, std::uint8_t rule, SentenceDetail& detail,
                       BodyResult& result) {
        detail.actualStr += actualSign(toneAt(p), rule);
        const Fit fit = scoreAt(p, rule);
        if (fit == Fit::Ru) result.ruChars += input.chars[p];
        if (fit != Fit::Clash) return;
        const std::string& ch = input.chars[p];
        result.errorChars += ch;
        if (detail.errPos.empty()) {
            detail.errPos.reserve(detail.text.size() / 3);
            detail.errChars.reserve(detail.text.size() / 3);
        }
        detail.errPos.push_back(k);
        detail.errChars.push_back(ch);
    }

    // The input characters laid so far: the first ones, as many as the
    // sentences had positions, as far as the input goes.
    std::int64_t laid() const { return std::min(next, inputLength); }
};

// A body's credit for the input: what checkBody gives, without the details.
std::int32_t creditOf(const Body& body, const InputInfo& input, CheckLookups& lookups) {
    const std::int64_t divisor = countRuledPositions(body);
    if (divisor == 0) return 0;
    ToneWalk walk(lookups, input, divisor);
    for (const Sentence& sentence : body.sentences) {
        if (sentence.num > 0) walk.scoreSentence(sentence);
    }
    return walk.credit();
}

// One checked body on its way into the result; results are moved along,
// never copied.
struct Cand {
    std::int32_t credit = 0;
    const Body* body = nullptr;
    BodyResult result;
};

Cand checkedCandidate(const Body& body, const InputInfo& input, CheckLookups& lookups) {
    Cand cand{0, &body, checkBody(body, input, lookups)};
    cand.credit = cand.result.credit;
    return cand;
}

// Best credit first; bodies of equal credit keep the order they were found in.
void orderByCredit(std::vector<Cand>& cands) {
    std::stable_sort(cands.begin(), cands.end(),
                     [](const Cand& a, const Cand& b) { return a.credit > b.credit; });
}

void takeBest(std::vector<Cand>& cands, std::size_t limit, const std::vector<Body>& table,
              VerifyResult& result) {
    const std::size_t taken = std::min(limit, cands.size());
    result.bodies.reserve(taken);
    result.results.reserve(taken);
    for (std::size_t i = 0; i < taken; ++i) {
        Cand& cand = cands[i];
        result.bodies.push_back(*cand.body);
        cand.result.index = static_cast<std::int32_t>(cand.body - table.data());
        result.results.push_back(std::move(cand.result));
    }
}

// The other name and the aliases of the result's tune, from the first name
// entry that carries its title as title or as other name.
void fillOtherNames(const std::vector<NameEntry>& names, VerifyResult& result) {
    const auto entry = std::find_if(names.begin(), names.end(), [&](const NameEntry& e) {
        return e.title == result.title || e.other == result.title;
    });
    if (entry == names.end()) return;
    result.other = entry->other;
    for (const NameAlias& alias : entry->aliases) {
        result.aliases.push_back(alias.title);
        if (!alias.other.empty() && alias.other != alias.title) result.aliases.push_back(alias.other);
    }
}

std::int32_t countCiHanzi(const std::string& text) {
    const std::vector<std::string> chars = utf8_split(text);
    return static_cast<std::int32_t>(std::count_if(chars.begin(), chars.end(), isCiHanzi));
}

// The positions a body lays a text on: every sentence's length, counted
// without the wrap-around of the stored character count; a sentence of
// negative length takes none.
std::int64_t positionsOf(const Body& body) {
    std::int64_t positions = 0;
    for (const Sentence& sentence : body.sentences) positions += std::max<std::int64_t>(sentence.num, 0);
    return positions;
}

// Whether a body is checked against a text of `count` characters: its
// character count must be the text's, and its sentences must hold no more
// positions than the text has characters. In sound data the two counts are
// the same; negative or wrapping sentence lengths can make them differ by
// billions, and laying a text on such a body would take time and memory out
// of all proportion to the text.
bool bodyTakesCount(const Body& body, std::int32_t count) {
    return body.number == count && positionsOf(body) <= count;
}

// Cuts the tone codes into the slices that the body's sentences would take
// one after another; false unless they take the whole input exactly.
bool sliceBySentences(const Body& body, const std::vector<std::uint8_t>& tones,
                      std::vector<std::vector<std::uint8_t>>& slices) {
    slices.clear();
    const std::int64_t total = static_cast<std::int64_t>(tones.size());
    const std::size_t walked = std::min<std::size_t>(body.sentenceNum, body.sentences.size());
    std::int64_t end = 0;
    for (std::size_t i = 0; i < walked; ++i) {
        const std::int64_t num = body.sentences[i].num;
        const std::int64_t start = end;
        end += num;
        if (end > total || num < 0) return false;
        slices.emplace_back(tones.begin() + start, tones.begin() + end);
    }
    return end == total;
}

}  // namespace

VerifyResult::BodyResult checkBody(const Body& body, const InputInfo& input, CheckLookups& lookups) {
    BodyResult result;
    const std::int64_t divisor = countRuledPositions(body);
    if (divisor == 0) return result;

    ToneWalk walk(lookups, input, divisor);
    result.sentenceDetails.reserve(body.sentences.size());
    for (const Sentence& sentence : body.sentences) {
        SentenceDetail detail;
        detail.tip = sentence.tip;
        detail.yunType = rhymeTypeOf(sentence);
        detail.yunTypeName = yunTypeName(detail.yunType);
        if (sentence.num > 0) walk.laySentence(sentence, detail, result);
        result.sentenceDetails.push_back(std::move(detail));
    }
    result.credit = walk.credit();
    result.dups = lookups.repeatedAmong(walk.laid());
    analyzeBodyRhyme(result, body, lookups);
    return result;
}

VerifyResult::BodyResult Engine::buildBodyResult(const Body& body, const InputInfo& input) const {
    CheckLookups lookups(*this, input);
    return checkBody(body, input, lookups);
}

bool Engine::calcIsOK(const std::vector<std::vector<std::uint8_t>>& toneGroups, const Body& body) const {
    if (toneGroups.empty() || static_cast<std::int64_t>(toneGroups.size()) > body.sentenceNum) return false;
    const std::size_t walked = std::min<std::size_t>(body.sentenceNum, body.sentences.size());
    std::size_t p = 0;
    for (const std::vector<std::uint8_t>& group : toneGroups) {
        while (p < walked && static_cast<std::size_t>(body.sentences[p].num) != group.size()) ++p;
        if (p == walked) return false;
        ++p;
    }
    return true;
}

VerifyResult Engine::verify(const std::string& tuneName, const std::string& text) const {
    VerifyResult result;
    const std::string name = preHandle(tuneName);
    const std::string stripped = preHandle(text);

    std::vector<const Body*> found;
    if (!findByName(name, found)) {
        result.message = "未找到指定的词牌名";
        return result;
    }
    const std::int32_t count = countCiHanzi(stripped);
    std::vector<const Body*> kept;
    std::copy_if(found.begin(), found.end(), std::back_inserter(kept),
                 [count](const Body* body) { return bodyTakesCount(*body, count); });
    if (kept.empty()) {
        result.message = "词牌[" + name + "]要求的汉字个数与您输入的字数不符";
        return result;
    }

    result.found = true;
    result.title = kept.front()->title;
    result.headTitle = result.title;
    fillOtherNames(names, result);
    result.totalBodies = static_cast<std::int32_t>(std::count_if(
        found.begin(), found.end(), [&](const Body* body) { return body->title == result.title; }));

    InputInfo input;
    parseInputData(stripped, input, result.yunBothChars, result.pinBothChars, result.unknowWords);
    CheckLookups lookups(*this, input);
    std::vector<Cand> cands;
    cands.reserve(kept.size());
    for (const Body* body : kept) cands.push_back(checkedCandidate(*body, input, lookups));
    orderByCredit(cands);
    takeBest(cands, cands.size(), bodies, result);
    return result;
}

VerifyResult Engine::match(const std::string& text) const {
    VerifyResult result;
    if (text.empty()) {
        result.message = "输入为空";
        return result;
    }
    InputInfo input;
    parseInputData(preHandle(text), input, result.yunBothChars, result.pinBothChars, result.unknowWords);
    if (input.hanziCount == 0) {
        result.message = "没有可识别的汉字";
        return result;
    }

    CheckLookups lookups(*this, input);
    std::vector<Cand> cands;
    std::vector<std::vector<std::uint8_t>> toneGroups;
    for (const Body& body : bodies) {
        if (!bodyTakesCount(body, input.hanziCount) || body.sentenceNum <= 0) continue;
        if (!sliceBySentences(body, input.charTones, toneGroups) || !calcIsOK(toneGroups, body)) continue;
        cands.push_back(Cand{creditOf(body, input, lookups), &body, {}});
    }
    if (cands.empty()) {
        result.message = "未找到匹配结果";
        return result;
    }

    orderByCredit(cands);
    result.found = true;
    result.title = cands.front().body->title;
    result.headTitle = result.title;
    result.totalBodies = static_cast<std::int32_t>(std::count_if(
        bodies.begin(), bodies.end(), [&](const Body& body) { return body.title == result.title; }));
    fillOtherNames(names, result);
    // The credit alone decides the order; the details are worked out for
    // the bodies shown.
    cands.resize(std::min(kMatchLimit, cands.size()));
    for (Cand& cand : cands) cand.result = checkBody(*cand.body, input, lookups);
    takeBest(cands, kMatchLimit, bodies, result);
    return result;
}

}  // namespace ci
