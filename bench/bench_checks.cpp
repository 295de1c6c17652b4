// The checks on the bundled data, each timed twice in one run: by the engine
// as loaded (lookups answered from its indexes) and by a copy of it that
// answers every lookup by the plain table scans. The indexed figure should
// be at least fifty times below the scanning one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ci_engine.h"
#include "ci_engine_lookup.h"

namespace {

const char kNianNuJiao[] =
    "大江东去，浪淘尽，千古风流人物。故垒西边，人道是，三国周郎赤壁。乱石穿空，惊涛拍岸，卷起千堆雪。"
    "江山如画，一时多少豪杰。遥想公瑾当年，小乔初嫁了，雄姿英发。羽扇纶巾，谈笑间，樯橹灰飞烟灭。"
    "故国神游，多情应笑我，早生华发。人生如梦，一尊还酹江月。";
const char kDengGao[] =
    "风急天高猿啸哀，渚清沙白鸟飞回。无边落木萧萧下，不尽长江滚滚来。"
    "万里悲秋常作客，百年多病独登台。艰难苦恨繁霜鬓，潦倒新停浊酒杯。";
const char kFindLines[] = "明月几时有，把酒问青天";

// The bundled data once, and its scanning copy; range(0) picks the engine.
const ci::Engine& engineFor(const benchmark::State& state) {
    static const std::unique_ptr<ci::Engine> indexed = [] {
        auto engine = std::make_unique<ci::Engine>();
        if (!engine->load(QORV_DATA_DIR)) std::fprintf(stderr, "the bundled data did not load\n");
        return engine;
    }();
    static const std::unique_ptr<ci::Engine> scanning = ci::scanningCopy(*indexed);
    return state.range(0) == 0 ? *indexed : *scanning;
}

void label(benchmark::State& state) { state.SetLabel(state.range(0) == 0 ? "indexed" : "scanning"); }

void BM_Verify(benchmark::State& state) {
    const ci::Engine& engine = engineFor(state);
    for (auto _ : state) benchmark::DoNotOptimize(engine.verify("念奴娇", kNianNuJiao));
    label(state);
}

void BM_Match(benchmark::State& state) {
    const ci::Engine& engine = engineFor(state);
    for (auto _ : state) benchmark::DoNotOptimize(engine.match(kNianNuJiao));
    label(state);
}

void BM_FindCipai(benchmark::State& state) {
    const ci::Engine& engine = engineFor(state);
    const ci::FindOptions defaults;
    for (auto _ : state) benchmark::DoNotOptimize(engine.findCipai(kFindLines, defaults));
    label(state);
}

void BM_VerifyShi(benchmark::State& state) {
    const ci::Engine& engine = engineFor(state);
    ci::ShiResult result;
    for (auto _ : state) benchmark::DoNotOptimize(engine.verifyShi(kDengGao, result));
    label(state);
}

void BM_QueryYunChar(benchmark::State& state) {
    const ci::Engine& engine = engineFor(state);
    std::vector<ci::YunHit> hits;
    for (auto _ : state) {
        engine.queryYunChar("东", hits);
        benchmark::DoNotOptimize(hits.data());
    }
    label(state);
}

#define QORV_BOTH_PATHS ->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Verify) QORV_BOTH_PATHS;
BENCHMARK(BM_Match) QORV_BOTH_PATHS;
BENCHMARK(BM_FindCipai) QORV_BOTH_PATHS;
BENCHMARK(BM_VerifyShi) QORV_BOTH_PATHS;
BENCHMARK(BM_QueryYunChar) QORV_BOTH_PATHS;

}  // namespace
