// A sentence's rule codes and rhyme type, and the display glyphs and names
// of rule codes, character tone codes, rhyme-type codes and the parts of
// 词林正韵.
#include <array>

#include "ci_engine.h"
#include "ci_engine_internal.h"

namespace ci {

std::uint8_t ruleAt(const Sentence& sentence, std::int64_t position) {
    return position >= 0 && position < static_cast<std::int64_t>(sentence.rule.size())
               ? sentence.rule[static_cast<std::size_t>(position)]
               : kRuleNone;
}

std::int32_t rhymeTypeOf(const Sentence& sentence) { return ruleAt(sentence, sentence.num); }

std::string ruleSign(std::uint8_t code) {
    switch (code) {
        case kRuleOblique: return "●";
        case kRuleLevel: return "○";
        case kRuleFreeOblique: return "◎";
        case kRuleFreeLevel: return "⊙";
        default: return "?";
    }
}

std::string actualSign(std::uint8_t tone, std::uint8_t rule) {
    switch (tone) {
        case kToneCilinOblique:
        case kToneFallbackOblique: return "●";
        case kToneCilinLevel:
        case kToneFallbackLevel: return "○";
        // No character has the codes 3 and 4; they show as the free rules.
        case kRuleFreeOblique: return "◎";
        case kRuleFreeLevel: return "⊙";
        case kToneCilinBoth:
        case kToneFallbackBoth:
            // A character with both tones is shown as the tone its position asks for.
            if (rule == kRuleOblique || rule == kRuleFreeOblique) return "●";
            if (rule == kRuleLevel || rule == kRuleFreeLevel) return "○";
            return "?";
        default: return "无";
    }
}

std::string yunTypeName(std::int32_t code) {
    static const std::array<const char*, kRhymeTypeCount> kNames = {
        "", "仄韵", "平韵", "叶韵", "入韵", "韵", "叠韵", "换韵", "重韵",
    };
    if (code < 0 || code >= static_cast<std::int32_t>(kNames.size())) return "";
    return kNames[static_cast<std::size_t>(code)];
}

std::string buFolder(std::int32_t part) {
    static const std::array<const char*, 14> kNum = {
        "第一部", "第二部", "第三部", "第四部", "第五部", "第六部", "第七部",
        "第八部", "第九部", "第十部", "第十一部", "第十二部", "第十三部", "第十四部",
    };
    static const std::array<const char*, 5> kRu = {
        "第十五部", "第十六部", "第十七部", "第十八部", "第十九部",
    };
    if (part >= 1 && part <= 14) return kNum[static_cast<std::size_t>(part - 1)];
    if (part >= 15 && part <= 19) return kRu[static_cast<std::size_t>(part - 15)];
    return "";
}

}  // namespace ci
