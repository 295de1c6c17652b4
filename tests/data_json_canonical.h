// A data file's JSON document as text that only its meaning shapes, to hold
// two readings of one text alike.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ci_engine_datafile.h"

namespace datajson {

// Numbers with their kind, objects with each name once (the last member of
// that name) in name order.
inline std::string canonical(const ci::DataValue& v) {
    if (v.IsNull()) return "null";
    if (v.IsBool()) return v.GetBool() ? "true" : "false";
    if (v.IsInt64()) return "i" + std::to_string(v.GetInt64());
    if (v.IsUint64()) return "u" + std::to_string(v.GetUint64());
    if (v.IsDouble()) {
        char text[40];
        std::snprintf(text, sizeof text, "d%a", v.GetDouble());
        return text;
    }
    if (v.IsString()) return "s" + std::to_string(v.GetStringLength()) + ":" + std::string(v.GetString(), v.GetStringLength());
    std::string out;
    if (v.IsArray()) {
        for (const ci::DataValue& element : v.GetArray()) out += canonical(element) + ",";
        return "[" + out + "]";
    }
    std::vector<std::pair<std::string, std::string>> members;
    for (const auto& m : v.GetObject()) {
        std::string name(m.name.GetString(), m.name.GetStringLength());
        const auto same = std::find_if(members.begin(), members.end(), [&](const auto& p) { return p.first == name; });
        if (same != members.end()) members.erase(same);
        members.emplace_back(std::move(name), canonical(m.value));
    }
    std::sort(members.begin(), members.end());
    for (const auto& [name, value] : members) out += name + "=" + value + ",";
    return "{" + out + "}";
}

}  // namespace datajson
