// What one ci check asks of the engine about the characters of its text,
// asked once and remembered for every body the text is laid on: the tune
// identification lays one text on dozens of bodies, and most of their work
// used to be the same lookups over again. Internal to the engine.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ci_engine.h"

namespace ci {

// The rhymes of one rhyme-foot character in the two books.
struct FootRhymes {
    std::vector<std::int32_t> parts;   // distinct 词林正韵 part numbers, in group order
    std::vector<std::int32_t> groups;  // 平水韵 group indices
    std::string bu;                    // the names of its parts, joined by "/"
    std::string buLabel;               // part and label of its first 词林正韵 group
    bool usable() const { return !parts.empty() || !groups.empty(); }
};

class CheckLookups {
public:
    // input: the text of the check; it must outlive the lookups.
    CheckLookups(const Engine& engine, const InputInfo& input) : engine_(engine), input_(input) {}

    const Engine& engine() const { return engine_; }

    // The engine's answers for one character, each asked at most once.
    bool isRu(const std::string& ch);
    const std::vector<std::string>& hitTexts(const std::string& ch);
    const std::vector<std::int32_t>& ciGroups(const std::string& ch);
    const std::vector<std::int32_t>& pingShuiGroups(const std::string& ch);
    // None for the empty text: a sentence the input does not reach.
    const FootRhymes& footRhymes(const std::string& ch);

    // The input's characters from position `first`, `count` of them (as
    // many as there are), written one after another.
    std::string charsFrom(std::int64_t first, std::int64_t count);

    // The characters that occur at least twice among the first `laid`
    // characters of the input, with their counts: what a body that lays
    // exactly those characters uses twice.
    const std::map<std::string, std::int32_t>& repeatedAmong(std::int64_t laid);

private:
    struct Answers {
        std::optional<bool> ru;
        std::optional<std::vector<std::string>> hits;
        std::optional<std::vector<std::int32_t>> ci;
        std::optional<std::vector<std::int32_t>> pingShui;
        std::optional<FootRhymes> foot;
    };

    const Engine& engine_;
    const InputInfo& input_;
    std::unordered_map<std::string, Answers> answers_;
    std::map<std::int64_t, std::map<std::string, std::int32_t>> repeated_;
    std::string joined_;                // the input's characters, once asked
    std::vector<std::size_t> charEnds_;  // per character, where it ends in joined_
};

// Engine::buildBodyResult and Engine::analyzeRhyme over lookups shared by
// the bodies of one check.
VerifyResult::BodyResult checkBody(const Body& body, const InputInfo& input, CheckLookups& lookups);
void analyzeBodyRhyme(VerifyResult::BodyResult& result, const Body& body, CheckLookups& lookups);

}  // namespace ci
