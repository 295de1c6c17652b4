// Per-lookup cost of the character lookups on synthetic data of full size
// (100) and of a quarter and four times that size. The engine answers from
// its indexes, so its cost should stay flat across sizes; the plain scans
// are timed alongside for contrast and grow with the tables.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <json/json.h>

#include "ci_engine.h"
#include "ci_engine_lookup.h"

namespace {

// Full size: 25,000 characters in the two rhyme books, 40,000 modern
// readings and 25,000 rows in the reading-chain tables.
constexpr int kBookChars = 25000;
constexpr int kHanziRows = 40000;
constexpr int kFanJianRows = 3000, kFanQieRows = 4000, kFanToQieRows = 10000, kRenameRows = 1000,
              kHanziFjRows = 7000;
constexpr int kQueries = 1024;

// Character numbers of the renamed forms, of the simplified forms the
// renames lead to, and of characters no table holds; all beyond the
// characters of the books and the readings at every size.
constexpr int kRenamedChars = 300000, kSimplifiedChars = 310000, kUnusedChars = 400000;

std::string utf8(char32_t cp) {
    std::string s;
    if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    }
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
    return s;
}

// The n-th distinct character from U+4E00 on, past the surrogates into the
// supplementary ideographs when the table is large.
std::string nthChar(int n) {
    char32_t cp = 0x4E00 + static_cast<char32_t>(n);
    if (cp >= 0xD800) cp += 0x800;
    if (cp >= 0x10000) cp = 0x20000 + (cp - 0x10000);
    return utf8(cp);
}

int scaled(int full, int percent) { return full * percent / 100; }

void writeJson(const std::filesystem::path& file, const Json::Value& root) {
    std::ofstream(file, std::ios::binary) << Json::FastWriter().write(root);
}

Json::Value object(std::initializer_list<std::pair<const char*, Json::Value>> members) {
    Json::Value v(Json::objectValue);
    for (const auto& [key, value] : members) v[key] = value;
    return v;
}

// Rhyme groups with blanks, an occasional bracketed note, and every tenth
// character listed in a second group as well.
Json::Value rhymeGroups(int groupCount, int chars, int firstChar) {
    std::vector<std::string> simplified(groupCount), traditional(groupCount);
    for (int i = 0; i < chars; ++i) {
        const int group = i % groupCount;
        simplified[group] += nthChar(firstChar + i) + " ";
        traditional[group] += nthChar(firstChar + chars + i) + " ";
        if (i % 10 == 0) simplified[(group + 1) % groupCount] += nthChar(firstChar + i) + " ";
        if (i % 50 == 0) simplified[group] += "[注]";
    }
    Json::Value groups(Json::arrayValue);
    for (int g = 0; g < groupCount; ++g) groups.append(object({{"simplified", simplified[g]}, {"traditional", traditional[g]}}));
    return object({{"groups", groups}});
}

struct Dataset {
    std::unique_ptr<ci::Engine> engine = std::make_unique<ci::Engine>();
    std::vector<std::string> bookQueries;
    std::vector<std::string> hanziQueries;
    std::vector<std::string> chainQueries;
};

std::vector<std::string> sampleChars(std::mt19937& rng, int firstChar, int count) {
    std::uniform_int_distribution<int> pick(firstChar, firstChar + count - 1);
    std::vector<std::string> chars;
    for (int i = 0; i < kQueries; ++i) chars.push_back(nthChar(i % 10 == 9 ? kUnusedChars + i : pick(rng)));  // 1 in 10 misses
    return chars;
}

Dataset buildDataset(int percent) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qorv-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    const std::filesystem::path dir = pattern;
    std::mt19937 rng(20240601);
    Dataset data;

    writeJson(dir / "cipai.json", object({{"bodies", Json::Value(Json::arrayValue).append(object({{"title", "t"}}))}}));
    writeJson(dir / "cinames.json", Json::Value(Json::objectValue));

    const int bookChars = scaled(kBookChars, percent);
    const int cilinChars = bookChars * 2 / 5;
    writeJson(dir / "yun_cilin.json", rhymeGroups(33, cilinChars, 0));
    writeJson(dir / "yun_pingshui.json", rhymeGroups(106, bookChars - cilinChars, 2 * cilinChars));
    data.bookQueries = sampleChars(rng, 0, 2 * bookChars);

    Json::Value hanzi(Json::arrayValue);
    const int hanziRows = scaled(kHanziRows, percent);
    const int hanziChars = hanziRows * 3 / 4;  // some characters have two readings
    for (int i = 0; i < hanziRows; ++i) {
        hanzi.append(object({{"char", nthChar(i % hanziChars)}, {"sound", "a"}, {"level", 1 + i % 4}}));
    }
    writeJson(dir / "hanzi.json", object({{"items", hanzi}}));
    data.hanziQueries = sampleChars(rng, 0, hanziChars);

    // The chain: renamed and simplified forms lead to heads, heads to spellings.
    Json::Value fanJian(Json::arrayValue), fanQie(Json::arrayValue), fanToQie(Json::arrayValue),
        rename(Json::arrayValue), hanziFj(Json::arrayValue);
    const int heads = scaled(kHanziFjRows, percent);
    for (int i = 0; i < scaled(kRenameRows, percent); ++i) {
        rename.append(object({{"chr", nthChar(kRenamedChars + i)}, {"fanti", nthChar(kSimplifiedChars + i)}}));
    }
    for (int i = 0; i < scaled(kFanJianRows, percent); ++i) {
        fanJian.append(object({{"jianti", nthChar(kSimplifiedChars + i)}, {"fanti", nthChar(i % heads)}}));
    }
    for (int i = 0; i < heads; ++i) hanziFj.append(object({{"char", nthChar(i)}, {"zitouId", i / 3}}));
    const int spellings = scaled(kFanQieRows, percent);
    for (int i = 0; i < spellings; ++i) {
        fanQie.append(object({{"id", i}, {"fanqie", "x"}, {"soundLevel", i % 3 == 0 ? "a" : "b"}}));
    }
    for (int i = 0; i < scaled(kFanToQieRows, percent); ++i) {
        fanToQie.append(object({{"zitou", nthChar(i % heads)}, {"fanqieId", i % spellings}, {"zitouId", i / 3}}));
    }
    writeJson(dir / "fanjian.json", object({{"items", fanJian}}));
    writeJson(dir / "fanqie.json", object({{"items", fanQie}}));
    writeJson(dir / "fantoqie.json", object({{"items", fanToQie}}));
    writeJson(dir / "renamemap.json", object({{"items", rename}}));
    writeJson(dir / "hanzifj.json", object({{"items", hanziFj}}));
    data.chainQueries = sampleChars(rng, 0, heads);
    for (int i = 0; i < kQueries; i += 4) data.chainQueries[i] = nthChar(kRenamedChars + i % scaled(kRenameRows, percent));

    data.engine->load(dir.string());
    std::filesystem::remove_all(dir);
    return data;
}

const Dataset& dataset(int percent) {
    static std::map<int, Dataset> built;
    auto found = built.find(percent);
    if (found == built.end()) found = built.emplace(percent, buildDataset(percent)).first;
    return found->second;
}

template <typename Lookup>
void runLookups(benchmark::State& state, const std::vector<std::string> Dataset::*queries, Lookup lookup) {
    const Dataset& data = dataset(static_cast<int>(state.range(0)));
    const std::vector<std::string>& texts = data.*queries;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lookup(*data.engine, texts[i]));
        i = (i + 1) % texts.size();
    }
    state.SetLabel(std::to_string(state.range(0)) + "% of full size");
}

std::vector<std::int32_t>& groupsOut() {
    static std::vector<std::int32_t> out;
    return out;
}

void BM_findCiValue(benchmark::State& state) {
    runLookups(state, &Dataset::bookQueries, [](const ci::Engine& e, const std::string& ch) { return e.findCiValue(ch, groupsOut()); });
}
void BM_findPingShuiValue(benchmark::State& state) {
    runLookups(state, &Dataset::bookQueries, [](const ci::Engine& e, const std::string& ch) { return e.findPingShuiValue(ch, groupsOut()); });
}
void BM_zhongGuYun(benchmark::State& state) {
    runLookups(state, &Dataset::chainQueries, [](const ci::Engine& e, const std::string& ch) { return e.zhongGuYun(ch); });
}
void BM_hanziYun(benchmark::State& state) {
    runLookups(state, &Dataset::hanziQueries, [](const ci::Engine& e, const std::string& ch) { return e.hanziYun(ch); });
}

void BM_plain_findCiValue(benchmark::State& state) {
    runLookups(state, &Dataset::bookQueries, [](const ci::Engine& e, const std::string& ch) { return ci::plain::findCiValue(e, ch, groupsOut()); });
}
void BM_plain_findPingShuiValue(benchmark::State& state) {
    runLookups(state, &Dataset::bookQueries, [](const ci::Engine& e, const std::string& ch) { return ci::plain::findPingShuiValue(e, ch, groupsOut()); });
}
void BM_plain_zhongGuYun(benchmark::State& state) {
    runLookups(state, &Dataset::chainQueries, [](const ci::Engine& e, const std::string& ch) { return ci::plain::zhongGuYun(e, ch); });
}
void BM_plain_hanziYun(benchmark::State& state) {
    runLookups(state, &Dataset::hanziQueries, [](const ci::Engine& e, const std::string& ch) { return ci::plain::hanziYun(e, ch); });
}

}  // namespace

#define QORV_SIZES ->Arg(25)->Arg(100)->Arg(400)
BENCHMARK(BM_findCiValue) QORV_SIZES;
BENCHMARK(BM_findPingShuiValue) QORV_SIZES;
BENCHMARK(BM_zhongGuYun) QORV_SIZES;
BENCHMARK(BM_hanziYun) QORV_SIZES;
BENCHMARK(BM_plain_findCiValue) QORV_SIZES;
BENCHMARK(BM_plain_findPingShuiValue) QORV_SIZES;
BENCHMARK(BM_plain_zhongGuYun) QORV_SIZES;
BENCHMARK(BM_plain_hanziYun) QORV_SIZES;
