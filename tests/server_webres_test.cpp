// Lookup and unscrambling of compiled-in interface files, over a small
// hand-made index whose pool is scrambled at compile time.
#include <gtest/gtest.h>

#include <string>

#include "web_res.h"

namespace {

constexpr char kPage[] = "<p>词</p>\n";              // 11 bytes: ends inside a keystream step
constexpr char kInternal[] = "internal";             // 8 bytes: one whole step
constexpr char kScript[] = "console.log(1);\n";      // 16 bytes: two steps
constexpr std::uint32_t kPageSeed = 7, kInternalSeed = 0, kScriptSeed = 0xFFFFFFFFu;

struct ClearFile {
    const char* bytes;
    std::uint32_t offset, size, seed;
};
constexpr ClearFile kFiles[] = {
    {kPage, 0, 11, kPageSeed},
    {kInternal, 11, 8, kInternalSeed},
    {kScript, 19, 16, kScriptSeed},
};

constexpr unsigned char PoolByte(std::uint32_t i) {
    for (const ClearFile& f : kFiles) {
        if (i < f.offset || i >= f.offset + f.size) continue;
        std::uint32_t k = i - f.offset;
        qorv::WebResKeystream keys(f.seed);
        std::uint64_t block = 0;
        for (std::uint32_t step = 0; step <= k / 8; ++step) block = keys.next();
        return static_cast<unsigned char>(static_cast<unsigned char>(f.bytes[k]) ^ (block >> (8 * (k % 8))));
    }
    return 0;
}

}  // namespace

namespace qorv {

extern const WebResEntry g_webResIndex[] = {
    {"/assets/app.js", 19, 16, kScriptSeed, 1},
    {"/empty.txt", 35, 0, 123, 1},
    {"/index.html", 0, 11, kPageSeed, 1},
    {"/internal.bin", 11, 8, kInternalSeed, 0},
};
extern const std::uint32_t g_webResCount = 4;

#define P(i) PoolByte(i)
#define P5(i) P(i), P(i + 1), P(i + 2), P(i + 3), P(i + 4)
extern const unsigned char g_webResPool[] = {P5(0), P5(5), P5(10), P5(15), P5(20), P5(25), P5(30)};
#undef P5
#undef P
extern const std::uint32_t g_webResPoolSize = 35;

}  // namespace qorv

namespace {

TEST(WebRes, CountAndAvailability) {
    EXPECT_TRUE(qorv::WebResAvailable());
    EXPECT_EQ(qorv::WebResCount(), 4u);
}

TEST(WebRes, PublicLookupGivesTheBytesInClear) {
    const struct {
        const char* path;
        const char* bytes;
    } cases[] = {
        {"/index.html", kPage},
        {"/assets/app.js", kScript},
        {"/empty.txt", ""},
    };
    for (const auto& c : cases) {
        std::string out = "old";
        ASSERT_TRUE(qorv::WebResGet(c.path, out, true)) << c.path;
        EXPECT_EQ(out, c.bytes) << c.path;
    }
}

TEST(WebRes, OnlyTheExactPathMatches) {
    for (const char* path : {"/INDEX.HTML", "/index.html/", "index.html", "", "/index.htm", "/assets/"}) {
        std::string out = "untouched";
        EXPECT_FALSE(qorv::WebResGet(path, out, true)) << path;
        EXPECT_EQ(out, "untouched");
    }
    std::string out = "untouched";
    EXPECT_FALSE(qorv::WebResGet(std::string("/index.html\0", 12), out, true));
}

TEST(WebRes, NonPublicFileOnlyForTheProgramItself) {
    std::string out = "untouched";
    EXPECT_FALSE(qorv::WebResGet("/internal.bin", out, true));
    EXPECT_EQ(out, "untouched");
    ASSERT_TRUE(qorv::WebResGetInternal("/internal.bin", out));
    EXPECT_EQ(out, kInternal);
}

TEST(WebRes, EachLookupStartsItsKeystreamAfresh) {
    std::string first, other, again;
    ASSERT_TRUE(qorv::WebResGet("/index.html", first, true));
    ASSERT_TRUE(qorv::WebResGet("/assets/app.js", other, true));
    ASSERT_TRUE(qorv::WebResGet("/index.html", again, true));
    EXPECT_EQ(first, again);
}

TEST(WebResKeystream, ScramblingTwiceRestoresTheBytes) {
    for (std::uint32_t seed : {0u, 1u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
        for (std::size_t n : {0u, 1u, 7u, 8u, 9u, 1000u}) {
            std::string clear(n, '\0');
            for (std::size_t i = 0; i < n; ++i) clear[i] = static_cast<char>(i * 37 + 11);
            std::string scrambled(n, '\0'), back(n, '\0');
            qorv::WebResXor(seed, reinterpret_cast<const unsigned char*>(clear.data()), n, &scrambled[0]);
            qorv::WebResXor(seed, reinterpret_cast<const unsigned char*>(scrambled.data()), n, &back[0]);
            EXPECT_EQ(back, clear) << seed << " " << n;
            if (n >= 8) {
                EXPECT_NE(scrambled, clear) << seed << " " << n;
            }
        }
    }
}

TEST(WebResKeystream, SeedsGiveDifferentStreams) {
    EXPECT_NE(qorv::WebResKeystream(1).next(), qorv::WebResKeystream(2).next());
    qorv::WebResKeystream keys(5);
    EXPECT_NE(keys.next(), keys.next());
}

}  // namespace
