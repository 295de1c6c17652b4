// The user interface files compiled into the program: an index of records
// and one pool of bytes, each file scrambled under a keystream of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qorv {

struct WebResEntry {
    const char* path;      // URL path beginning with '/'
    std::uint32_t offset;  // where the file's bytes begin in the pool
    std::uint32_t size;
    std::uint32_t seed;    // seed of the file's keystream
    std::uint32_t flag;    // 1: may be served over HTTP
};

// Generated at build time from a folder of built interface files.
extern const WebResEntry g_webResIndex[];
extern const std::uint32_t g_webResCount;
extern const unsigned char g_webResPool[];
extern const std::uint32_t g_webResPoolSize;

bool WebResAvailable();
unsigned WebResCount();

// True when a record with exactly this path exists (and is public, when
// publicOnly is set): out then holds the file's bytes in clear. Otherwise
// out is left as it was.
bool WebResGet(const std::string& path, std::string& out, bool publicOnly);
bool WebResGetInternal(const std::string& path, std::string& out);

// The keystream of one file: a splitmix64 sequence whose 64-bit state starts
// from the file's 32-bit seed; each step gives eight bytes, lowest first.
struct WebResKeystream {
    std::uint64_t state;

    constexpr explicit WebResKeystream(std::uint32_t seed) : state(0x5157524553ULL << 24 ^ seed) {}

    constexpr std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
};

// XORs n bytes with the keystream of seed; scrambling and unscrambling are
// the same operation.
inline void WebResXor(std::uint32_t seed, const unsigned char* in, std::size_t n, char* out) {
    WebResKeystream keys(seed);
    std::uint64_t block = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (k % 8 == 0) block = keys.next();
        out[k] = static_cast<char>(in[k] ^ static_cast<unsigned char>(block >> (8 * (k % 8))));
    }
}

}  // namespace qorv
