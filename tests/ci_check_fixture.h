// The small data folder that the ci check tests run on, loaded once per
// test program, and builders for bodies and reduced inputs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ci_engine.h"
#include "ci_engine_internal.h"

inline const ci::Engine& ciFixture() {
    static const std::unique_ptr<ci::Engine> engine = [] {
        auto loaded = std::make_unique<ci::Engine>();
        if (!loaded->load(QORV_FIXTURES "/ci")) ADD_FAILURE() << "the ci fixture did not load";
        return loaded;
    }();
    return *engine;
}

// A sentence of num positions with its rule bytes (rhyme-type byte included).
inline ci::Sentence sentence(std::int32_t num, std::vector<std::uint8_t> rule, std::string text = "") {
    return ci::Sentence{num, std::move(text), std::move(rule), ""};
}

inline ci::Body bodyOf(std::vector<ci::Sentence> sentences) {
    ci::Body body;
    body.sentenceNum = static_cast<std::int32_t>(sentences.size());
    for (const ci::Sentence& s : sentences) body.number += s.num;
    body.sentences = std::move(sentences);
    return body;
}

// A reduced input: its characters and one tone code digit per character.
inline ci::InputInfo inputOf(const std::string& chars, const std::string& tones) {
    ci::InputInfo input;
    input.chars = ci::utf8_split(chars);
    for (char t : tones) input.charTones.push_back(static_cast<std::uint8_t>(t - '0'));
    input.hanziCount = static_cast<std::int32_t>(input.chars.size());
    return input;
}
