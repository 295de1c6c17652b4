// The input of the ci checks: a text reduced to its Chinese characters, each
// with a tone code from 词林正韵, else from the fallback readings.
#include "ci_engine.h"
#include "ci_engine_internal.h"

namespace ci {

namespace {

std::uint8_t cilinToneCode(const std::vector<std::int32_t>& groups) {
    bool level = false;
    bool oblique = false;
    for (std::int32_t v : groups) (cilinGroupIsLevel(v) ? level : oblique) = true;
    if (level && oblique) return kToneCilinBoth;
    return level ? kToneCilinLevel : kToneCilinOblique;
}

std::uint8_t fallbackToneCode(const std::string& verdict) {
    if (verdict == "P ") return kToneFallbackLevel;
    if (verdict == "Z ") return kToneFallbackOblique;
    if (verdict == "F ") return kToneFallbackBoth;
    return kToneUnknown;
}

}  // namespace

void Engine::parseInputData(const std::string& text, InputInfo& info, std::string& yunBothChars,
                            std::string& pinBothChars, std::string& unknowWords) const {
    info.chars.clear();
    for (std::string& ch : utf8_split(text)) {
        if (isCiHanzi(ch)) info.chars.push_back(std::move(ch));
    }
    info.hanziCount = static_cast<std::int32_t>(info.chars.size());
    info.charTones.assign(info.chars.size(), kToneUnknown);

    std::vector<std::int32_t> groups;
    for (std::size_t i = 0; i < info.chars.size(); ++i) {
        const std::string& ch = info.chars[i];
        std::uint8_t code = kToneUnknown;
        if (findCiValue(ch, groups)) {
            code = cilinToneCode(groups);
            if (code == kToneCilinBoth) yunBothChars += ch;
        } else {
            unknowWords += ch;
            std::string verdict = zhongGuYun(ch);
            if (verdict.empty()) verdict = hanziYun(ch);
            code = fallbackToneCode(verdict);
            if (code == kToneFallbackBoth) pinBothChars += ch;
        }
        info.charTones[i] = code;
    }
}

}  // namespace ci
