// Taking the values of a data file by kind (ci_engine_fields.h).
#include "ci_engine_fields.h"

#include <algorithm>
#include <cstring>

namespace ci {

namespace {

// A default Value is null, which every getter reads as missing and never counts, so a name that is
// not found yields a value nothing is noted for.
const DataValue kMissing;

// Built from the stored length, so a string with NUL bytes in it is kept whole.
std::string bytesOf(const DataValue& text) { return std::string(text.GetString(), text.GetStringLength()); }

// Byte order, a shorter name before a longer one that it begins.
bool nameBefore(const DataValue& a, const DataValue& b) {
    // For "ab" against "abc" the memcmp over two bytes gives 0 and 2 < 3, so "ab" goes first.
    const std::size_t la = a.GetStringLength();
    const std::size_t lb = b.GetStringLength();
    const int order = std::memcmp(a.GetString(), b.GetString(), std::min(la, lb));
    return order < 0 || (order == 0 && la < lb);
}

bool sameName(const DataValue& name, const char* wanted, std::size_t length) {
    // The lengths are compared first, so memcmp never reads past either name.
    return name.GetStringLength() == length && std::memcmp(name.GetString(), wanted, length) == 0;
}

// Gives the wording for the tally: one for the full 32-bit range, one for a range without an upper
// bound, and one naming both bounds.
std::string expectedInteger(const Range& range) {
    if (range.min == INT32_MIN && range.max == INT32_MAX) return "整数";
    if (range.max == INT32_MAX) return "不小于 " + std::to_string(range.min) + " 的整数";
    return " " + std::to_string(range.min) + " 到 " + std::to_string(range.max) + " 之间的整数";
}

}  // namespace

std::string Place::path() const {
    if (!parent) return "顶层";
    // The top level adds no prefix; for title under an element of bodies this gives "bodies", then
    // "bodies[]", then "bodies[].title".
    std::string path = parent->parent ? parent->path() : "";
    if (!name) return path + "[]";
    return path.empty() ? name : path + "." + name;
}

void FaultTally::note(const Place& place, const std::string& expected, bool skipped) {
    const std::string field = place.path();
    // A linear search keeps the counts in the order first met; the same field and expectation
    // counts apart when skipped and when kept.
    for (Count& c : counts_) {
        if (c.field == field && c.expected == expected && c.skipped == skipped) {
            ++c.count;
            return;
        }
    }
    counts_.push_back({field, expected, skipped, 1});
}

std::vector<std::string> FaultTally::lines() const {
    std::vector<std::string> lines;
    for (const Count& c : counts_) {
        lines.push_back(c.field + " 有 " + std::to_string(c.count) + " 处不是" + c.expected +
                        (c.skipped ? "，已略过" : ""));
    }
    return lines;
}

Field Field::operator[](const char* name) const {
    const DataValue* found = &kMissing;
    if (value_.IsObject()) {
        // From the end: the last member of the name counts.
        const std::size_t length = std::strlen(name);
        // The iterator starts past the end, so it is stepped back before each use.
        for (auto member = value_.MemberEnd(); member != value_.MemberBegin();) {
            --member;
            if (sameName(member->name, name, length)) {
                found = &member->value;
                break;
            }
        }
    }
    // The new Place points at this Field's place_ and at the caller's name, so both must outlive
    // the returned Field.
    return Field(*found, Place{&place_, name}, tally_);
}

std::string Field::text() const {
    if (value_.IsString()) return bytesOf(value_);
    if (value_.IsNull()) return "";
    // A flag becomes "true" or "false" and is noted as kept; other kinds are noted as skipped and
    // give "".
    note("文本", !value_.IsBool());
    if (value_.IsBool()) return value_.GetBool() ? "true" : "false";
    return "";
}

std::int32_t Field::integer(Range range) const {
    std::int32_t taken = 0;
    bool whole = true;
    if (value_.IsInt()) {
        taken = value_.GetInt();
    } else if (value_.IsDouble()) {
        const double d = value_.GetDouble();
        // The negated test also turns away NaN.
        if (!(d >= INT32_MIN && d <= INT32_MAX)) {
            note(expectedInteger(range), true);
            return 0;
        }
        taken = static_cast<std::int32_t>(d);
        // A fraction is cut toward zero: 2.5 gives 2 and is noted as kept, not skipped.
        whole = taken == d;
    } else if (value_.IsBool()) {
        taken = value_.GetBool() ? 1 : 0;
        whole = false;
    } else {
        // Null is missing; a string, a list, an object or an integer beyond
        // 32 bits cannot be taken.
        if (!value_.IsNull()) note(expectedInteger(range), true);
        return 0;
    }
    // A value out of range is still returned, only counted.
    if (!whole || taken < range.min || taken > range.max) note(expectedInteger(range), false);
    return taken;
}

std::uint8_t Field::firstByte() const {
    const std::string t = text();
    // For a multibyte character, this returns only its lead byte.
    return t.empty() ? 0 : static_cast<std::uint8_t>(t[0]);
}

Field Field::record() const {
    if (!value_.IsObject() && !value_.IsNull()) note("对象", true);
    // No copy is needed: operator[] on anything but an object already gives missing members.
    return *this;
}

std::vector<const DataValue*> Field::memberValuesInNameOrder() const {
    std::vector<const DataValue::Member*> members;
    // GetObject requires the value to be an object, as items checks before calling this.
    for (const auto& member : value_.GetObject()) members.push_back(&member);
    std::stable_sort(members.begin(), members.end(),
                     [](const DataValue::Member* a, const DataValue::Member* b) { return nameBefore(a->name, b->name); });
    std::vector<const DataValue*> values;
    for (std::size_t i = 0; i < members.size(); ++i) {
        // The stable sort keeps equal names in file order, so only the last is kept:
        // "b":1,"a":2,"b":3 sorts to a, b, b and gives 2 and 3.
        const bool repeatedLater = i + 1 < members.size() && !nameBefore(members[i]->name, members[i + 1]->name);
        if (!repeatedLater) values.push_back(&members[i]->value);
    }
    return values;
}

}  // namespace ci
