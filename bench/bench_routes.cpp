// The engine's time for the fixed requests of bench/requests (one per route
// of the checks), and the handler's time for the same request: reading the
// body, the engine call and writing the reply. bench/http_vs_engine.sh puts
// these beside the time of the same requests over HTTP.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "ci_engine.h"
#include "shici_standalone.h"

namespace {

ci::Engine& bundledEngine() {
    static const std::unique_ptr<ci::Engine> engine = [] {
        auto e = std::make_unique<ci::Engine>();
        if (!e->load(QORV_DATA_DIR)) std::fprintf(stderr, "the bundled data did not load\n");
        return e;
    }();
    return *engine;
}

std::string requestBody(const std::string& route) {
    std::ifstream in(std::string(QORV_BENCH_REQUESTS) + "/" + route + ".json", std::ios::binary);
    std::stringstream body;
    body << in.rdbuf();
    return body.str();
}

std::string member(const std::string& body, const char* key) {
    Json::Value request;
    std::string value;
    if (!ParseRequestObject(body, request) || !ReadText(request, key, value))
        std::fprintf(stderr, "the request has no \"%s\": %s\n", key, body.c_str());
    return value;
}

struct Route {
    const char* name;
    std::string (*handler)(const std::string&);
    // The engine call alone, on the request's members.
    std::function<void(const ci::Engine&, const std::string& body, benchmark::State&)> engineLoop;
};

const Route kRoutes[] = {
    {"verify", ApiVerify,
     [](const ci::Engine& e, const std::string& body, benchmark::State& state) {
         const std::string title = member(body, "title"), text = member(body, "text");
         for (auto _ : state) benchmark::DoNotOptimize(e.verify(title, text));
     }},
    {"match", ApiMatch,
     [](const ci::Engine& e, const std::string& body, benchmark::State& state) {
         const std::string text = member(body, "text");
         for (auto _ : state) benchmark::DoNotOptimize(e.match(text));
     }},
    {"shi", ApiShi,
     [](const ci::Engine& e, const std::string& body, benchmark::State& state) {
         const std::string text = member(body, "text");
         for (auto _ : state) {
             ci::ShiResult result;
             benchmark::DoNotOptimize(e.verifyShi(text, result));
         }
     }},
    {"find", ApiFind,
     [](const ci::Engine& e, const std::string& body, benchmark::State& state) {
         const std::string text = member(body, "text");
         const ci::FindOptions defaults;
         for (auto _ : state) benchmark::DoNotOptimize(e.findCipai(text, defaults));
     }},
};

void BM_Engine(benchmark::State& state) {
    const Route& route = kRoutes[state.range(0)];
    route.engineLoop(bundledEngine(), requestBody(route.name), state);
    state.SetLabel(route.name);
}

void BM_Handler(benchmark::State& state) {
    const Route& route = kRoutes[state.range(0)];
    g_engine = &bundledEngine();
    g_bEngineReady = true;
    const std::string body = requestBody(route.name);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string reply = route.handler(body);
        bytes = reply.size();
        benchmark::DoNotOptimize(reply.data());
    }
    state.counters["reply_bytes"] = static_cast<double>(bytes);
    state.SetLabel(route.name);
}

#define QORV_EVERY_ROUTE ->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Engine) QORV_EVERY_ROUTE;
BENCHMARK(BM_Handler) QORV_EVERY_ROUTE;

}  // namespace
