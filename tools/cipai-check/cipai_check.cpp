// Runs the ci checks over many poems for the validation of the tune bodies:
// reads "title<TAB>text" lines on standard input and writes, per line,
// "fits<TAB>credit<TAB>rhymeOk<TAB>titles<TAB>clean<TAB>flags<TAB>places"
// where fits tells whether verify found a body of the poem's tune and
// length, credit and rhymeOk are those of its best body (verify checks only
// the tunes the poem's title names, through their other names too), titles
// are match's tunes, best first, joined by "|", clean tells whether that
// best body flags no character and no rhyme, flags names what it flags:
// each flagged sentence as "text[rule]characters", a foot out of rhyme as
// "text[rule]!foot", and places where each flagged character stands, as
// "k/n" for position k (from 1) of a sentence of n: a character can stand
// twice in one sentence.
#include <algorithm>
#include <iostream>
#include <string>

#include "batch_engine.h"

namespace {

std::string matchedTitles(const ci::VerifyResult& r) {
    std::string out;
    for (const ci::Body& b : r.bodies) out += (out.empty() ? "" : "|") + b.title;
    return out;
}

std::string flaggedSentences(const ci::VerifyResult::BodyResult& r) {
    std::string out;
    for (const auto& s : r.sentenceDetails) {
        if (s.errChars.empty() && !s.yunBad) continue;
        std::string chars;
        for (const std::string& c : s.errChars) chars += c;
        out += (out.empty() ? "" : " ") + s.text + "[" + s.ruleStr + "]" + chars + (s.yunBad ? "!" + s.footChar : "");
    }
    return out;
}

// A sentence's length: the signs of its rule, one a position (UTF-8 lead bytes).
std::size_t positionsOf(const std::string& ruleStr) {
    return static_cast<std::size_t>(
        std::count_if(ruleStr.begin(), ruleStr.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string flaggedPlaces(const ci::VerifyResult::BodyResult& r) {
    std::string out;
    for (const auto& s : r.sentenceDetails) {
        const std::string length = std::to_string(positionsOf(s.ruleStr));
        for (const std::int32_t k : s.errPos) out += (out.empty() ? "" : " ") + std::to_string(k + 1) + "/" + length;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    ci::Engine engine;
    if (const int status = loadDataFolder(argc, argv, "cipai-check DATA_DIR < poems.tsv", engine)) return status;
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::size_t tab = line.find('\t');
        const std::string title = line.substr(0, tab);
        const std::string text = tab == std::string::npos ? "" : line.substr(tab + 1);
        const ci::VerifyResult verified = engine.verify(title, text);
        const ci::VerifyResult::BodyResult* best = verified.found ? &verified.results.front() : nullptr;
        std::cout << (best ? 1 : 0) << '\t' << (best ? best->credit : 0) << '\t' << (best && best->rhymeOk ? 1 : 0)
                  << '\t' << matchedTitles(engine.match(text)) << '\t'
                  << (best && best->rhymeOk && best->errorChars.empty() ? 1 : 0) << '\t'
                  << (best ? flaggedSentences(*best) : "") << '\t' << (best ? flaggedPlaces(*best) : "") << '\n';
    }
    return 0;
}
