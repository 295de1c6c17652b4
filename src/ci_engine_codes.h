// The codes that the engine's records, checks and replies carry, by name,
// and the tests the checks make on them. The numbers are those of the data
// files and of the replies.
#pragma once

#include <cstdint>
#include <string>

namespace ci {

// What a position of a body sentence demands: one byte of Sentence::rule.
constexpr std::uint8_t kRuleNone = 0;         // no demand: a position past a short rule list
constexpr std::uint8_t kRuleOblique = 1;      // ●
constexpr std::uint8_t kRuleLevel = 2;        // ○
constexpr std::uint8_t kRuleFreeOblique = 3;  // ◎ either tone; a character with both shows as oblique
constexpr std::uint8_t kRuleFreeLevel = 4;    // ⊙ either tone; a character with both shows as level

// The tone of a character of a ci text, with the source that decided it.
constexpr std::uint8_t kToneUnknown = 0;  // no source has a reading
constexpr std::uint8_t kToneCilinOblique = 1;
constexpr std::uint8_t kToneCilinLevel = 2;
constexpr std::uint8_t kToneCilinBoth = 5;
constexpr std::uint8_t kToneFallbackLevel = 6;  // Middle Chinese, else modern readings
constexpr std::uint8_t kToneFallbackOblique = 7;
constexpr std::uint8_t kToneFallbackBoth = 8;

constexpr bool isLevelTone(std::uint8_t tone) { return tone == kToneCilinLevel || tone == kToneFallbackLevel; }

constexpr bool isObliqueTone(std::uint8_t tone) {
    return tone == kToneCilinOblique || tone == kToneFallbackOblique;
}

// Whether a character's tone goes against the tone its position demands; a
// character with both tones, or with none known, never does.
constexpr bool toneClashes(std::uint8_t tone, std::uint8_t rule) {
    return (rule == kRuleOblique && isLevelTone(tone)) || (rule == kRuleLevel && isObliqueTone(tone));
}

// How a body sentence rhymes: the byte after its rule codes, 0 without it.
constexpr std::int32_t kRhymeNone = 0;
constexpr std::int32_t kRhymeOblique = 1;   // 仄韵
constexpr std::int32_t kRhymeLevel = 2;     // 平韵
constexpr std::int32_t kRhymeXie = 3;       // 叶韵
constexpr std::int32_t kRhymeEntering = 4;  // 入韵
constexpr std::int32_t kRhymePlain = 5;     // 韵
constexpr std::int32_t kRhymeDie = 6;       // 叠韵
constexpr std::int32_t kRhymeChange = 7;    // 换韵: a new rhyme segment starts here
constexpr std::int32_t kRhymeChong = 8;     // 重韵
constexpr std::int32_t kRhymeTypeCount = 9;

// The tone of a character of a shi line as two flags, and the demand of a
// shi pattern position (which never asks for both).
constexpr std::int32_t kShiUnknown = 0;
constexpr std::int32_t kShiFree = 0;  // as a demand: either tone
constexpr std::int32_t kShiOblique = 1;
constexpr std::int32_t kShiLevel = 2;
constexpr std::int32_t kShiBoth = 3;

constexpr std::int32_t shiTone(bool level, bool oblique) {
    return (level ? kShiLevel : kShiUnknown) | (oblique ? kShiOblique : kShiUnknown);
}

// 词林正韵 group indices: 0 to 27 are parts 1 to 14, the level half of a part
// at the even index and the oblique half after it; 28 to 32 are the
// entering-tone parts 15 to 19, which count as oblique.
constexpr std::int32_t kCilinGroupCount = 33;
constexpr std::int32_t kCilinFirstEntering = 28;

constexpr bool cilinGroupIsEntering(std::int32_t index) { return index >= kCilinFirstEntering; }

constexpr bool cilinGroupIsLevel(std::int32_t index) {
    return index >= 0 && index < kCilinFirstEntering && index % 2 == 0;
}

constexpr std::int32_t cilinPartOf(std::int32_t index) {
    constexpr std::int32_t kFirstEnteringPart = 15;
    return cilinGroupIsEntering(index) ? kFirstEnteringPart + (index - kCilinFirstEntering) : index / 2 + 1;
}

// 平水韵 group indices: 上平 0 to 14 and 下平 15 to 29 are level, 上声, 去声
// and 入声 from 30 on oblique.
constexpr std::int32_t kPingShuiFirstOblique = 30;

constexpr bool pingShuiGroupIsLevel(std::int32_t index) { return index < kPingShuiFirstOblique; }

// Which characters count as Chinese: three rules on purpose, one per kind
// of text.
struct CodeBlock {
    std::uint32_t first;
    std::uint32_t last;
    constexpr bool holds(std::uint32_t cp) const { return cp >= first && cp <= last; }
};

// The ci checks and the tune finder: the tune bodies' lengths count these
// characters alone, so a text and a body count alike.
constexpr CodeBlock kCiHanziBlock{0x4000, 0x9FFF};

// Tested on the bytes alone: three of them, the lead byte giving the block's
// top bits (0xE4 to 0xE9); the continuation bytes are not examined.
inline bool isCiHanzi(const std::string& ch) {
    if (ch.size() != 3) return false;
    const auto lead = static_cast<unsigned char>(ch[0]);
    return lead >= (0xE0 | (kCiHanziBlock.first >> 12)) && lead <= (0xE0 | (kCiHanziBlock.last >> 12));
}

// The shi checker: rare and compatibility forms stay inside a line, since
// anything else ends it.
constexpr CodeBlock kShiHanziBlocks[] = {
    {0x4E00, 0x9FFF}, {0x3400, 0x4DBF}, {0xF900, 0xFAFF}, {0x20000, 0x2FA1F},
};

constexpr bool isShiHanzi(std::uint32_t cp) {
    for (const CodeBlock& block : kShiHanziBlocks) {
        if (block.holds(cp)) return true;
    }
    return false;
}

// The rhyme analysis, for the rhyme character of a tune's example line: the
// three-byte characters from Extension A on, passing over the punctuation
// that ends the line.
constexpr CodeBlock kExampleHanziBlock{0x3400, 0x9FFF};

}  // namespace ci
