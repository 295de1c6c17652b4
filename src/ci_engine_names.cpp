// Tune names: a title, another name or an alias leads to the bodies of the
// tunes it names.
#include <algorithm>

#include "ci_engine.h"

namespace ci {

namespace {

bool entryNames(const NameEntry& entry, const std::string& name) {
    if (entry.title == name || entry.other == name) return true;
    return std::any_of(entry.aliases.begin(), entry.aliases.end(),
                       [&](const NameAlias& alias) { return alias.title == name || alias.other == name; });
}

}  // namespace

bool Engine::findByName(const std::string& name, std::vector<const Body*>& out) const {
    std::vector<std::string> titles;  // distinct, in the order first matched
    for (const NameEntry& entry : names) {
        if (entryNames(entry, name) && std::find(titles.begin(), titles.end(), entry.title) == titles.end()) {
            titles.push_back(entry.title);
        }
    }
    for (const std::string& title : titles) {
        for (const Body& body : bodies) {
            if (body.title == title) out.push_back(&body);
        }
    }
    return !out.empty();
}

}  // namespace ci
