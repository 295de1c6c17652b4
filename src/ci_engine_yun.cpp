// Which groups of a rhyme book hold a text: the cleaning of a group's
// character list, the plain scan over the cleaned lists and its index.
#include <algorithm>
#include <vector>

#include "ci_engine.h"
#include "ci_engine_internal.h"
#include "ci_engine_lookup.h"

namespace ci {

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// A bracket that opens a note the list keeps as text rather than a note to
// drop: it is not followed by a Latin letter, and an odd number of ASCII bytes
// runs from it to the end of the list (so it has no partner bracket).
bool bracketStays(const std::string& list, std::size_t pos, std::size_t asciiToEnd) {
    const bool letterFollows = pos + 1 < list.size() && isAsciiLetter(list[pos + 1]);
    return !letterFollows && asciiToEnd % 2 == 1;
}

// Length of the character at pos when it is a complete multi-byte sequence
// (lead byte and the continuation bytes it announces), else 1.
std::size_t completeCharLength(const std::string& text, std::size_t pos) {
    const std::size_t len = utf8_char_length(text, pos);
    for (std::size_t i = 1; i < len; ++i) {
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) return 1;
    }
    return len;
}

template <typename Group>
bool scanBook(const std::vector<Group>& groups, const std::string& text, std::vector<std::int32_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (YunSearchable(groups[i].simplified).find(text) != std::string::npos ||
            YunSearchable(groups[i].traditional).find(text) != std::string::npos) {
            out.push_back(static_cast<std::int32_t>(i));
        }
    }
    return !out.empty();
}

void addGroupOnce(std::vector<std::int32_t>& groups, std::int32_t group) {
    if (groups.empty() || groups.back() != group) groups.push_back(group);
}

void indexList(BookIndex& index, std::int32_t group, const std::string& list) {
    for (std::size_t pos = 0; pos < list.size(); ++pos) {
        addGroupOnce(index.groupsByByte[static_cast<unsigned char>(list[pos])], group);
        const std::size_t len = completeCharLength(list, pos);
        if (len > 1) addGroupOnce(index.groupsByChar[list.substr(pos, len)], group);
    }
}

template <typename Group>
BookIndex buildBookIndex(const std::vector<Group>& groups) {
    BookIndex index;
    index.stamp = TableStamp(groups);
    index.cleanedLists.reserve(2 * groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const auto group = static_cast<std::int32_t>(i);
        for (const std::string* list : {&groups[i].simplified, &groups[i].traditional}) {
            index.cleanedLists.push_back(YunSearchable(*list));
            indexList(index, group, index.cleanedLists.back());
        }
    }
    return index;
}

// The index built over this very table, or nullptr when the scan has to answer.
template <typename Group>
const BookIndex* indexOver(const BookIndex* index, const std::vector<Group>& groups) {
    return index && index->stamp.matches(groups) ? index : nullptr;
}

}  // namespace

std::string YunSearchable(const std::string& list) {
    std::string t;
    t.reserve(list.size());
    for (char c : list) {
        if (c != ' ') t.push_back(c);
    }
    std::vector<std::size_t> asciiToEnd(t.size() + 1, 0);
    for (std::size_t i = t.size(); i-- > 0;) asciiToEnd[i] = asciiToEnd[i + 1] + (isAscii(t[i]) ? 1 : 0);

    std::string out;
    out.reserve(t.size());
    for (std::size_t pos = 0; pos < t.size();) {
        if (t[pos] != '[') {
            const std::size_t len = utf8_char_length(t, pos);
            out.append(t, pos, len);
            pos += len;
            continue;
        }
        // A kept bracket is text up to the next bracket; a dropped note ends
        // at its closing bracket. Without that end, the rest stays as it is.
        const bool stays = bracketStays(t, pos, asciiToEnd[pos]);
        const std::size_t next = t.find(stays ? '[' : ']', pos + 1);
        if (next == std::string::npos) {
            out.append(t, pos, std::string::npos);
            break;
        }
        if (stays) {
            out.append(t, pos, next - pos);
            pos = next;
        } else {
            pos = next + 1;
        }
    }
    return out;
}

BookIndex BookIndex::build(const std::vector<YunGroup>& groups) { return buildBookIndex(groups); }

BookIndex BookIndex::build(const std::vector<PingShuiGroup>& groups) { return buildBookIndex(groups); }

bool BookIndex::findGroups(const std::string& text, std::vector<std::int32_t>& out) const {
    if (const std::vector<std::int32_t>* groups = groupsHolding(text)) {
        out = *groups;
        return !out.empty();
    }
    out.clear();
    for (std::size_t i = 0; i < cleanedLists.size(); i += 2) {
        if (cleanedLists[i].find(text) != std::string::npos || cleanedLists[i + 1].find(text) != std::string::npos) {
            out.push_back(static_cast<std::int32_t>(i / 2));
        }
    }
    return !out.empty();
}

const std::vector<std::int32_t>* BookIndex::groupsHolding(const std::string& text) const {
    static const std::vector<std::int32_t> kNoGroups;
    if (text.size() == 1) return &groupsByByte[static_cast<unsigned char>(text[0])];
    if (text.size() < 2 || completeCharLength(text, 0) != text.size()) return nullptr;
    const auto found = groupsByChar.find(text);
    return found == groupsByChar.end() ? &kNoGroups : &found->second;
}

namespace plain {

bool findCiValue(const Engine& engine, const std::string& text, std::vector<std::int32_t>& out) {
    return scanBook(engine.cilinGroups, text, out);
}

bool findPingShuiValue(const Engine& engine, const std::string& text, std::vector<std::int32_t>& out) {
    if (text.empty()) {
        out.clear();
        return false;
    }
    return scanBook(engine.pingShuiGroups, text, out);
}

}  // namespace plain

bool Engine::findCiValue(const std::string& text, std::vector<std::int32_t>& out) const {
    const BookIndex* index = indexOver(lookupIndex_ ? &lookupIndex_->cilin : nullptr, cilinGroups);
    return index ? index->findGroups(text, out) : plain::findCiValue(*this, text, out);
}

bool Engine::findPingShuiValue(const std::string& text, std::vector<std::int32_t>& out) const {
    // 平水韵 finds the empty text in no group, unlike a plain substring search.
    const BookIndex* index = indexOver(lookupIndex_ ? &lookupIndex_->pingShui : nullptr, pingShuiGroups);
    if (!index || text.empty()) return plain::findPingShuiValue(*this, text, out);
    return index->findGroups(text, out);
}

bool Engine::wordIsRu(const std::string& ch) const {
    std::vector<std::int32_t> groups;
    findCiValue(ch, groups);
    return std::any_of(groups.begin(), groups.end(), cilinGroupIsEntering);
}

}  // namespace ci
