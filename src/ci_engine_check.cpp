// The remembered lookups of one ci check.
#include "ci_engine_check.h"

#include <algorithm>

#include "ci_engine_internal.h"

namespace ci {

namespace {

// The answer kept in slot, asked first when there is none yet.
template <typename T, typename Ask>
const T& Remembered(std::optional<T>& slot, Ask ask) {
    if (!slot) slot = ask();
    return *slot;
}

}  // namespace

bool CheckLookups::isRu(const std::string& ch) {
    return Remembered(answers_[ch].ru, [&] { return engine_.wordIsRu(ch); });
}

const std::vector<std::string>& CheckLookups::hitTexts(const std::string& ch) {
    return Remembered(answers_[ch].hits, [&] { return engine_.yunHitTexts(ch); });
}

const std::vector<std::int32_t>& CheckLookups::ciGroups(const std::string& ch) {
    return Remembered(answers_[ch].ci, [&] {
        std::vector<std::int32_t> groups;
        engine_.findCiValue(ch, groups);
        return groups;
    });
}

const std::vector<std::int32_t>& CheckLookups::pingShuiGroups(const std::string& ch) {
    return Remembered(answers_[ch].pingShui, [&] {
        std::vector<std::int32_t> groups;
        engine_.findPingShuiValue(ch, groups);
        return groups;
    });
}

const FootRhymes& CheckLookups::footRhymes(const std::string& ch) {
    static const FootRhymes kNone;
    if (ch.empty()) return kNone;
    return Remembered(answers_[ch].foot, [&] {
        FootRhymes foot;
        for (std::int32_t v : ciGroups(ch)) {
            if (v < 0 || static_cast<std::size_t>(v) >= engine_.cilinGroups.size()) continue;
            const YunGroup& group = engine_.cilinGroups[v];
            if (std::find(foot.parts.begin(), foot.parts.end(), group.bu) == foot.parts.end())
                foot.parts.push_back(group.bu);
            if (foot.buLabel.empty()) foot.buLabel = group.folder + "[" + group.label + "]";
        }
        for (std::int32_t part : foot.parts) {
            if (!foot.bu.empty()) foot.bu += "/";
            foot.bu += buFolder(part);
        }
        foot.groups = pingShuiGroups(ch);
        return foot;
    });
}

std::string CheckLookups::charsFrom(std::int64_t first, std::int64_t count) {
    if (charEnds_.size() != input_.chars.size()) {
        charEnds_.clear();
        joined_.clear();
        for (const std::string& ch : input_.chars) {
            joined_ += ch;
            charEnds_.push_back(joined_.size());
        }
    }
    const std::int64_t total = static_cast<std::int64_t>(charEnds_.size());
    const std::int64_t last = std::min(first + count, total);
    if (first >= last) return {};
    const std::size_t begin = first == 0 ? 0 : charEnds_[first - 1];
    return joined_.substr(begin, charEnds_[last - 1] - begin);
}

const std::map<std::string, std::int32_t>& CheckLookups::repeatedAmong(std::int64_t laid) {
    const auto known = repeated_.find(laid);
    if (known != repeated_.end()) return known->second;
    std::map<std::string, std::int32_t> counts;
    for (std::int64_t p = 0; p < laid; ++p) ++counts[input_.chars[p]];
    for (auto it = counts.begin(); it != counts.end();) it = it->second >= 2 ? std::next(it) : counts.erase(it);
    return repeated_.emplace(laid, std::move(counts)).first->second;
}

}  // namespace ci
