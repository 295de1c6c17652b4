// The input of the ci checks: a text reduced to its Chinese characters, each
// with a tone code from 词林正韵, else from the fallback readings.
#include "ci_engine.h"
#include "ci_engine_internal.h"

namespace ci {

// Everything else (punctuation, Latin text, other CJK blocks) drops out.
bool isCiHanzi(const std::string& ch) {
    if (ch.size() != 3) return false;
    const auto lead = static_cast<unsigned char>(ch[0]);
    return lead >= 0xE4 && lead <= 0xE9;
}

namespace {

// Character tone codes.
const std::uint8_t kNoReading = 0;
const std::uint8_t kCilinOblique = 1;
const std::uint8_t kCilinLevel = 2;
const std::uint8_t kCilinBoth = 5;
const std::uint8_t kFallbackLevel = 6;
const std::uint8_t kFallbackOblique = 7;
const std::uint8_t kFallbackBoth = 8;

std::uint8_t cilinToneCode(const std::vector<std::int32_t>& groups) {
    bool level = false;
    bool oblique = false;
    for (std::int32_t v : groups) (cilinGroupIsLevel(v) ? level : oblique) = true;
    if (level && oblique) return kCilinBoth;
    return level ? kCilinLevel : kCilinOblique;
}

std::uint8_t fallbackToneCode(const std::string& verdict) {
    if (verdict == "P ") return kFallbackLevel;
    if (verdict == "Z ") return kFallbackOblique;
    if (verdict == "F ") return kFallbackBoth;
    return kNoReading;
}

}  // namespace

void Engine::parseInputData(const std::string& text, InputInfo& info, std::string& yunBothChars,
                            std::string& pinBothChars, std::string& unknowWords) const {
    info.chars.clear();
    for (std::string& ch : utf8_split(text)) {
        if (isCiHanzi(ch)) info.chars.push_back(std::move(ch));
    }
    info.hanziCount = static_cast<std::int32_t>(info.chars.size());
    info.charTones.assign(info.chars.size(), kNoReading);

    std::vector<std::int32_t> groups;
    for (std::size_t i = 0; i < info.chars.size(); ++i) {
        const std::string& ch = info.chars[i];
        std::uint8_t code = kNoReading;
        if (findCiValue(ch, groups)) {
            code = cilinToneCode(groups);
            if (code == kCilinBoth) yunBothChars += ch;
        } else {
            unknowWords += ch;
            std::string verdict = zhongGuYun(ch);
            if (verdict.empty()) verdict = hanziYun(ch);
            code = fallbackToneCode(verdict);
            if (code == kFallbackBoth) pinBothChars += ch;
        }
        info.charTones[i] = code;
    }
}

}  // namespace ci
