// The UTF-8 helpers and the text reductions built on them: every character
// walk must cover the text exactly once, and no reduction may grow it.
#include <algorithm>

#include "ci_engine_internal.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> chars = ci::utf8_split(text);

    std::string joined;
    std::uint64_t offset = 0;
    for (const std::string& ch : chars) {
        std::uint64_t length = 0;
        ci::shi_utf8_cp(text, offset, length);
        fuzz::require(length == ch.size() && !ch.empty(), "both walks cut the same characters");
        fuzz::require(ci::utf8_char_length(text, offset) == ch.size(), "the character length agrees");
        offset += length;
        joined += ch;
    }
    fuzz::require(joined == text, "the characters make up the text");

    std::string at;
    const std::size_t asked = std::min<std::size_t>(chars.size(), 64);
    for (std::size_t n = 0; n < asked; ++n) {
        ci::shi_char_at(text, n, at);
        fuzz::require(at == chars[n], "shi_char_at finds the n-th character");
    }
    ci::shi_char_at(text, chars.size(), at);
    fuzz::require(at.empty(), "no character past the end");

    const ci::Engine empty;
    fuzz::require(empty.preHandle(text).size() <= text.size(), "stripping never grows the text");
    for (const std::string& sentence : empty.splitInputToSentences(text)) {
        fuzz::require(sentence.size() <= text.size(), "a sentence is part of the text");
    }
    fuzz::require(ci::YunSearchable(text).size() <= text.size(), "cleaning never grows a list");

    ci::InputInfo info;
    std::string yunBoth, pinBoth, unknown;
    empty.parseInputData(text, info, yunBoth, pinBoth, unknown);
    const auto kept = std::count_if(chars.begin(), chars.end(), ci::isCiHanzi);
    fuzz::require(info.hanziCount == kept && info.charTones.size() == info.chars.size(),
                  "the reduction keeps every Chinese character once");
    return 0;
}
