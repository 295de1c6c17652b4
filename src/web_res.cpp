#include "web_res.h"

#include <cstring>

namespace qorv {

bool WebResAvailable() { return g_webResCount != 0; }

unsigned WebResCount() { return g_webResCount; }

bool WebResGet(const std::string& path, std::string& out, bool publicOnly) {
    for (std::uint32_t i = 0; i < g_webResCount; ++i) {
        const WebResEntry& e = g_webResIndex[i];
        if (std::strlen(e.path) != path.size() || std::memcmp(e.path, path.data(), path.size()) != 0)
            continue;
        if (publicOnly && e.flag != 1) return false;
        out.resize(e.size);
        if (e.size != 0) WebResXor(e.seed, g_webResPool + e.offset, e.size, &out[0]);
        return true;
    }
    return false;
}

bool WebResGetInternal(const std::string& path, std::string& out) { return WebResGet(path, out, false); }

}  // namespace qorv
