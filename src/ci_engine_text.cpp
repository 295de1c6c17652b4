// UTF-8 character helpers and the punctuation stripper. Malformed or
// truncated text is never rejected: a sequence that would run past the end
// of the text is cut to its lead byte, so nothing reads beyond the text.
#include <array>

#include "ci_engine.h"
#include "ci_engine_internal.h"

namespace ci {

namespace {

std::size_t leadByteLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;  // stray continuation byte or invalid lead
}

// Blanks, line breaks and the punctuation that separates the lines of a ci
// text or decorates a tune name.
const std::array<const char*, 21> kDroppedPunctuation = {
    " ", ",", ".", "\u3000", "\uFF0C", "\u3002", ";", "\uFF1B", "\r", "\n", "?",
    "\uFF1F", "\uFF01", "!", "\uFF0E", "\t", "\u3001", "\u300A", "\u300B", "<", ">",
};

const std::array<const char*, 2> kColons = {":", "\uFF1A"};

template <std::size_t N>
bool isOneOf(const std::string& text, std::size_t pos, std::size_t len,
             const std::array<const char*, N>& set) {
    for (const char* s : set) {
        if (text.compare(pos, len, s) == 0) return true;
    }
    return false;
}

template <typename Dropped>
std::string withoutCharacters(const std::string& text, Dropped dropped) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t len = utf8_char_length(text, pos);
        if (!dropped(pos, len)) out.append(text, pos, len);
        pos += len;
    }
    return out;
}

}  // namespace

std::size_t utf8_char_length(const std::string& text, std::size_t pos) {
    const std::size_t len = leadByteLength(static_cast<unsigned char>(text[pos]));
    return len <= text.size() - pos ? len : 1;
}

std::vector<std::string> utf8_split(const std::string& text) {
    std::vector<std::string> chars;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t len = utf8_char_length(text, pos);
        chars.push_back(text.substr(pos, len));
        pos += len;
    }
    return chars;
}

std::uint32_t shi_utf8_cp(const std::string& text, std::uint64_t offset, std::uint64_t& length) {
    const std::size_t pos = static_cast<std::size_t>(offset);
    length = utf8_char_length(text, pos);
    auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(text[pos + i])); };
    switch (length) {
        case 2: return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
        case 3: return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
        case 4:
            return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) |
                   (byte(3) & 0x3F);
        default: return byte(0);
    }
}

void shi_char_at(const std::string& text, std::uint64_t n, std::string& out) {
    out.clear();
    std::uint64_t index = 0;
    for (std::size_t pos = 0; pos < text.size(); ++index) {
        std::uint64_t len = 0;
        shi_utf8_cp(text, pos, len);
        if (index == n) {
            out = text.substr(pos, static_cast<std::size_t>(len));
            return;
        }
        pos += static_cast<std::size_t>(len);
    }
}

std::string Engine::preHandle(const std::string& text) const {
    return withoutCharacters(text, [&](std::size_t pos, std::size_t len) {
        return isOneOf(text, pos, len, kDroppedPunctuation);
    });
}

std::vector<std::string> Engine::splitInputToSentences(const std::string& text) const {
    std::string rest = withoutCharacters(text, [&](std::size_t pos, std::size_t len) {
        return isOneOf(text, pos, len, kDroppedPunctuation) || isOneOf(text, pos, len, kColons);
    });
    if (rest.empty()) return {};
    return {rest};
}

}  // namespace ci
