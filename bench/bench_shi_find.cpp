// The shi checker on an eight-line 七律 and the tune finder on two lines
// over 3,000 bodies, both on the bundled rhyme books and readings.
#include "ci_engine.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// 杜甫《登高》.
const char* const kDengGao =
    "风急天高猿啸哀，渚清沙白鸟飞回。无边落木萧萧下，不尽长江滚滚来。"
    "万里悲秋常作客，百年多病独登台。艰难苦恨繁霜鬓，潦倒新停浊酒杯。";

const char* const kTwoLines = "明月几时有，把酒问青天。";

constexpr int kBodies = 3000;

// A pattern row as digits: 1 oblique, 2 level.
std::vector<std::int32_t> row(const std::string& digits) {
    std::vector<std::int32_t> values;
    for (char d : digits) values.push_back(d - '0');
    return values;
}

// Lines 2 to 8 repeat a cycle of four rows that the start of line 1 decides.
ci::ShiFormat qiLv(const std::string& title, const std::string& firstRow, std::int32_t firstYun,
                   bool levelStart) {
    const std::vector<std::string> afterLevel = {"1122112", "1122211", "2211122", "2211221"};
    const std::vector<std::string> afterOblique = {"2211122", "2211221", "1122112", "1122211"};
    const std::vector<std::string>& cycle = levelStart ? afterLevel : afterOblique;
    ci::ShiFormat format;
    format.yan = 7;
    format.lines = 8;
    format.title = title;
    format.pattern.push_back(row(firstRow));
    for (int line = 1; line < 8; ++line) format.pattern.push_back(row(cycle[(line - 1) % 4]));
    format.yun = {firstYun, 2, 0, 2, 0, 2, 0, 2};
    return format;
}

std::vector<ci::ShiFormat> qiLvFormats() {
    return {qiLv("七律平起首句入韵", "2211122", 2, true), qiLv("七律平起首句不入韵", "2211221", 0, true),
            qiLv("七律仄起首句入韵", "1122112", 2, false), qiLv("七律仄起首句不入韵", "1122211", 0, false)};
}

// Bodies of 4 to 19 sentences of 3 to 7 positions, random rules, a rhyme on
// about every third sentence.
std::vector<ci::Body> syntheticBodies() {
    std::mt19937 random(20240601);
    std::vector<ci::Body> bodies;
    for (int b = 0; b < kBodies; ++b) {
        ci::Body body;
        body.title = "调" + std::to_string(b);
        body.sentenceNum = 4 + static_cast<std::int32_t>(random() % 16);
        for (std::int32_t s = 0; s < body.sentenceNum; ++s) {
            ci::Sentence sentence;
            sentence.num = 3 + static_cast<std::int32_t>(random() % 5);
            for (std::int32_t p = 0; p < sentence.num; ++p) sentence.rule.push_back(1 + random() % 4);
            const std::uint8_t rhymes[] = {0, 0, 0, 1, 2, 7};
            sentence.rule.push_back(rhymes[random() % 6]);
            body.number += sentence.num;
            body.sentences.push_back(sentence);
        }
        bodies.push_back(body);
    }
    return bodies;
}

const ci::Engine& engine() {
    static const std::unique_ptr<ci::Engine> loaded = [] {
        auto e = std::make_unique<ci::Engine>();
        e->load(QORV_DATA_DIR);
        e->shiFormats = qiLvFormats();
        e->bodies = syntheticBodies();
        return e;
    }();
    return *loaded;
}

void BM_VerifyShiQiLv(benchmark::State& state) {
    if (engine().cilinGroups.empty()) {
        state.SkipWithError("the bundled data folder did not load");
        return;
    }
    ci::ShiResult result;
    for (auto _ : state) {
        engine().verifyShi(kDengGao, result);
        benchmark::DoNotOptimize(result);
    }
    state.counters["hit"] = result.hit;
    state.counters["total"] = result.total;
}
BENCHMARK(BM_VerifyShiQiLv)->Unit(benchmark::kMicrosecond);

void BM_FindCipaiTwoLines(benchmark::State& state) {
    if (engine().cilinGroups.empty()) {
        state.SkipWithError("the bundled data folder did not load");
        return;
    }
    const ci::FindOptions options;
    ci::FindResult result;
    for (auto _ : state) {
        result = engine().findCipai(kTwoLines, options);
        benchmark::DoNotOptimize(result);
    }
    state.counters["matched"] = result.totalMatched;
}
BENCHMARK(BM_FindCipaiTwoLines)->Unit(benchmark::kMicrosecond);

}  // namespace
