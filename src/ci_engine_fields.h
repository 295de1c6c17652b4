// Taking the values of a data file by the kind each field expects, and
// counting the values that are not of that kind or range. A value of another
// kind counts as missing (the empty text, 0, no elements), but for a flag,
// which reads as the text "true" or "false" or as 1 or 0, and a real number,
// which an integer field takes cut toward zero; null is missing and never
// counted. Nothing stops for a damaged value: its file's warnings say, per
// field, how many values were not what the field expects.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ci_engine_datafile.h"

namespace ci {

// Where a value sits in its file: the member names from the top level down,
// an element of a list being written "[]" ("bodies[].sentences[].rule[]").
struct Place {
    const Place* parent = nullptr;  // none: the top level
    const char* name = nullptr;     // member name; none: an element of the parent list

    std::string path() const;
};

// The bounds of an integer field.
struct Range {
    std::int32_t min = INT32_MIN;
    std::int32_t max = INT32_MAX;
};

// The damaged values of one file, counted per field and per what was wrong,
// in the order first met.
class FaultTally {
public:
    // A value at the place that is not `expected`; skipped when it was read
    // as missing, not as some other value.
    void note(const Place& place, const std::string& expected, bool skipped);
    // One line per field and fault: "bodies[].title 有 3 处不是文本，已略过".
    std::vector<std::string> lines() const;

private:
    struct Count {
        std::string field;
        std::string expected;
        bool skipped = false;
        std::uint64_t count = 0;
    };
    std::vector<Count> counts_;
};

// One value of a data file with its place, taken by the kind a field expects.
class Field {
public:
    Field(const DataValue& value, const Place& place, FaultTally& tally) : value_(value), place_(place), tally_(tally) {}

    // The member of a record (the last of that name); missing when this is
    // no object.
    Field operator[](const char* name) const;

    std::string text() const;
    std::int32_t integer(Range range = {}) const;
    std::uint8_t lowByte(Range range) const { return static_cast<std::uint8_t>(integer(range)); }
    std::uint8_t firstByte() const;

    // This value as a record: anything but an object counts as one whose
    // members are all missing.
    Field record() const;

    // The elements of a list, each taken by take(const Field&).
    template <typename Take>
    auto list(Take take) const -> std::vector<decltype(take(std::declval<const Field&>()))> {
        std::vector<decltype(take(std::declval<const Field&>()))> out;
        if (value_.IsArray()) {
            const Place element{&place_, nullptr};
            out.reserve(value_.Size());
            for (const DataValue& v : value_.GetArray()) out.push_back(take(Field(v, element, tally_)));
        } else if (!value_.IsNull()) {
            tally_.note(place_, "列表", true);
        }
        return out;
    }

    // A list of records, each taken by take(const Field&).
    template <typename Take>
    auto records(Take take) const {
        return list([&](const Field& element) { return take(element.record()); });
    }

    // A list of records, or an object whose member values are the records
    // in ascending byte order of their names (each name once, its last
    // member counting).
    template <typename Take>
    auto items(Take take) const -> std::vector<decltype(take(std::declval<const Field&>()))> {
        if (!value_.IsObject()) {
            if (value_.IsArray() || value_.IsNull()) return records(take);
            tally_.note(place_, "列表或对象", true);
            return {};
        }
        const Place element{&place_, nullptr};
        std::vector<decltype(take(std::declval<const Field&>()))> out;
        for (const DataValue* v : memberValuesInNameOrder()) out.push_back(take(Field(*v, element, tally_).record()));
        return out;
    }

private:
    std::vector<const DataValue*> memberValuesInNameOrder() const;
    void note(const std::string& expected, bool skipped) const { tally_.note(place_, expected, skipped); }

    const DataValue& value_;
    Place place_;
    FaultTally& tally_;
};

}  // namespace ci
