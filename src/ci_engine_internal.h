// Helpers shared by the engine's source files; not part of the engine's
// public face.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ci_engine_codes.h"

namespace ci {

// UTF-8: a character is one sequence whose length its lead byte gives; a
// sequence that would run past the end counts as one byte.
std::vector<std::string> utf8_split(const std::string& text);
std::uint32_t shi_utf8_cp(const std::string& text, std::uint64_t offset, std::uint64_t& length);
void shi_char_at(const std::string& text, std::uint64_t n, std::string& out);
// Byte length of the character that starts at pos (pos < text.size()).
std::size_t utf8_char_length(const std::string& text, std::size_t pos);

// A rhyme group's character list without blanks and bracketed notes.
std::string YunSearchable(const std::string& list);

struct Sentence;
struct YunHit;

// Two characters rhyme when their hits share a group of one book: a part of
// 词林正韵 or a rhyme of 平水韵.
bool hitsShareGroup(const std::vector<YunHit>& a, const std::vector<YunHit>& b);

// A sentence's rule code at a position; a position past its rule list
// demands nothing.
std::uint8_t ruleAt(const Sentence& sentence, std::int64_t position);
// A sentence's rhyme type: the byte after its rule codes, none without it.
std::int32_t rhymeTypeOf(const Sentence& sentence);

// Display of rule, tone and rhyme codes.
std::string ruleSign(std::uint8_t code);
std::string actualSign(std::uint8_t tone, std::uint8_t rule);
std::string yunTypeName(std::int32_t code);
std::string buFolder(std::int32_t part);

// The widely written tunes, which the tune finder may list first.
extern const std::array<const char*, 80> kCommonTitles;
bool isCommonTitle(const std::string& title);

}  // namespace ci
