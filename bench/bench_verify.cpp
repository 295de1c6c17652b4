// Speed of the two ci checks on a synthetic data folder: a 95-character text
// against a tune with five bodies of that length (verify), and the same text
// against a table of 3,000 bodies, 25 of them of that length (match). match
// should cost about what verify costs per body, times the bodies it checks.
// Also the rhyme analysis of one body with thousands of rhyme feet, whose
// cost should grow in step with the number of feet.
#include <benchmark/benchmark.h>
#include <json/json.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ci_engine.h"

namespace {

constexpr int kTextLength = 95;
constexpr int kBodies = 3000;
constexpr int kTitles = 600;          // five bodies per title
constexpr int kLengthCycle = 120;     // body i has 40 + i % 120 characters
constexpr int kCilinGroupSize = 150;  // characters per 词林正韵 group
constexpr int kPingShuiGroupSize = 45;

std::string utf8(std::uint32_t cp) {
    std::string out;
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
    return out;
}

std::string hanzi(int n) { return utf8(0x4E00 + static_cast<std::uint32_t>(n)); }

std::string textCharacter(int position) { return hanzi(position * 37 % (33 * kCilinGroupSize)); }

std::string titleOf(int body) { return "调名" + std::to_string(body % kTitles); }

Json::Value groupsOf(int count, int size) {
    Json::Value groups(Json::arrayValue);
    for (int g = 0; g < count; ++g) {
        std::string chars;
        for (int k = 0; k < size; ++k) chars += hanzi(g * size + k) + " ";
        Json::Value group;
        group["simplified"] = chars;
        group["traditional"] = "";
        groups.append(group);
    }
    return groups;
}

// Sentences of 7, 5, 7, 4 and 6 characters in turn, the last one cut to fit;
// every second one rhymes, and its example line is the text's own.
Json::Value bodyOf(int index, int length) {
    static const int kNums[] = {7, 5, 7, 4, 6};
    Json::Value body;
    body["title"] = titleOf(index);
    body["subtitle"] = "体" + std::to_string(index);
    Json::Value sentences(Json::arrayValue);
    Json::Value feet(Json::arrayValue);
    for (int laid = 0, s = 0; laid < length; ++s) {
        const int num = std::min(kNums[s % 5], length - laid);
        Json::Value sentence;
        sentence["num"] = num;
        std::string example;
        for (int k = 0; k < num; ++k) {
            sentence["rule"].append((laid + k + s) % 3 + 1);
            example += textCharacter(laid + k);
        }
        if (s % 2 == 1) {
            sentence["rule"].append(2);
            feet.append(s + 1);
        }
        sentence["text"] = example;
        sentences.append(sentence);
        laid += num;
    }
    body["sentences"] = sentences;
    body["sentenceNum"] = static_cast<int>(sentences.size());
    if (index % 2 == 1) {
        Json::Value group;
        group["tone"] = "平韵";
        group["feet"] = feet;
        body["yunGroups"].append(group);
    }
    return body;
}

void writeJson(const std::filesystem::path& path, const Json::Value& root) {
    std::ofstream(path) << Json::FastWriter().write(root);
}

std::filesystem::path writeDataFolder() {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("qorv_bench_verify_" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(dir);
    Json::Value bodies(Json::arrayValue);
    for (int i = 0; i < kBodies; ++i) bodies.append(bodyOf(i, 40 + i % kLengthCycle));
    Json::Value cipai;
    cipai["bodies"] = bodies;
    writeJson(dir / "cipai.json", cipai);

    Json::Value names;
    for (int t = 0; t < kTitles; ++t) {
        Json::Value entry;
        entry["title"] = titleOf(t);
        entry["other"] = "别名" + std::to_string(t);
        names["names"].append(entry);
    }
    writeJson(dir / "cinames.json", names);

    Json::Value cilin;
    cilin["groups"] = groupsOf(33, kCilinGroupSize);
    writeJson(dir / "yun_cilin.json", cilin);
    Json::Value pingShui;
    pingShui["groups"] = groupsOf(106, kPingShuiGroupSize);
    writeJson(dir / "yun_pingshui.json", pingShui);
    Json::Value readings;
    readings["items"] = Json::Value(Json::arrayValue);
    writeJson(dir / "hanzi.json", readings);
    return dir;
}

const ci::Engine& engine() {
    static const std::unique_ptr<ci::Engine> loaded = [] {
        auto e = std::make_unique<ci::Engine>();
        const auto dir = writeDataFolder();
        e->load(dir.u8string());
        std::filesystem::remove_all(dir);
        return e;
    }();
    return *loaded;
}

std::string text() {
    std::string out;
    for (int p = 0; p < kTextLength; ++p) out += textCharacter(p) + (p % 7 == 6 ? "，" : "");
    return out;
}

// Title 调名55 has the five bodies 55, 655, 1255, 1855 and 2455, all of 95
// characters.
void BM_VerifyFiveBodies(benchmark::State& state) {
    const ci::Engine& e = engine();
    const std::string input = text();
    std::size_t checked = 0;
    for (auto _ : state) {
        const ci::VerifyResult result = e.verify(titleOf(55), input);
        checked = result.results.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["checkedBodies"] = static_cast<double>(checked);
}
BENCHMARK(BM_VerifyFiveBodies)->Unit(benchmark::kMicrosecond);

void BM_MatchThreeThousandBodies(benchmark::State& state) {
    const ci::Engine& e = engine();
    const std::string input = text();
    std::size_t ofThatLength = 0;
    for (const ci::Body& body : e.bodies) ofThatLength += body.number == kTextLength;
    for (auto _ : state) benchmark::DoNotOptimize(e.match(input));
    state.counters["checkedBodies"] = static_cast<double>(ofThatLength);
    state.counters["tableBodies"] = static_cast<double>(e.bodies.size());
}
BENCHMARK(BM_MatchThreeThousandBodies)->Unit(benchmark::kMicrosecond);

// A body of `feet` one-character sentences that all rhyme, and the sentence
// details the tone check would give it for a text of foot characters.
struct RhymedBody {
    ci::Body body;
    ci::VerifyResult::BodyResult checked;
};

RhymedBody rhymedBody(int feet, bool alternateTones) {
    RhymedBody out;
    for (int i = 0; i < feet; ++i) {
        const bool oblique = alternateTones && i % 2 == 1;
        const bool secondHalf = !alternateTones && i >= feet / 2;
        // 词林正韵 group 0 (level, 第一部), group 1 (oblique, 第一部) or group 12 (level, 第七部).
        const int group = oblique ? 1 : secondHalf ? 12 : 0;
        ci::VerifyResult::BodyResult::SentenceDetail detail;
        detail.yunType = oblique ? 1 : 2;
        detail.footChar = hanzi(group * kCilinGroupSize);
        out.checked.sentenceDetails.push_back(detail);
        out.body.sentences.push_back(ci::Sentence{1, "", {2, static_cast<std::uint8_t>(detail.yunType)}, ""});
    }
    return out;
}

void runRhymeAnalysis(benchmark::State& state, bool alternateTones) {
    const ci::Engine& e = engine();
    const RhymedBody rhymed = rhymedBody(static_cast<int>(state.range(0)), alternateTones);
    for (auto _ : state) {
        ci::VerifyResult::BodyResult result = rhymed.checked;
        e.analyzeRhyme(result, rhymed.body);
        benchmark::DoNotOptimize(result);
    }
    state.SetComplexityN(state.range(0));
}

// Level and oblique rhymes in turn: every foot opens a segment of its own.
void BM_RhymeAnalysisSegmentPerFoot(benchmark::State& state) { runRhymeAnalysis(state, true); }
BENCHMARK(BM_RhymeAnalysisSegmentPerFoot)->RangeMultiplier(4)->Range(1 << 8, 1 << 14)->Complexity();

// One segment whose first half rhymes on 第一部 and second half on 第七部:
// nothing is common to all feet, and every foot is judged against the rest.
void BM_RhymeAnalysisTwoRhymesInOneSegment(benchmark::State& state) { runRhymeAnalysis(state, false); }
BENCHMARK(BM_RhymeAnalysisTwoRhymesInOneSegment)->RangeMultiplier(4)->Range(1 << 8, 1 << 14)->Complexity();

}  // namespace
