// The engine answers its character lookups from indexes built at load; a
// copy of it answers them by scanning the tables as the lookups are defined.
// Over real poems on the bundled data, every API reply must come out byte
// for byte the same from both. The poems are split into shards so that the
// slow scanning side can run on several cores.
#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ci_engine_internal.h"
#include "ci_engine_lookup.h"
#include "engine_test_support.h"
#include "shici_standalone.h"

namespace {

constexpr int kShards = 8;

// The sanitizers slow the scans several times over; there every fourth poem
// is enough to keep the comparison in the sanitized run.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kPoemStep = 4;
#else
constexpr std::size_t kPoemStep = 1;
#endif

struct Poems {
    std::vector<Json::Value> ci;  // {"title", "text"}
    std::vector<std::string> shi;
};

const Poems& samplePoems() {
    static const Poems poems = [] {
        Poems p;
        std::ifstream in(enginetest::fixtureDir("poems/sample.json"));
        std::stringstream text;
        text << in.rdbuf();
        Json::Value root;
        Json::Reader().parse(text.str(), root);
        for (const Json::Value& poem : root["ci"]) p.ci.push_back(poem);
        for (const Json::Value& poem : root["shi"]) p.shi.push_back(poem["text"].asString());
        return p;
    }();
    return poems;
}

ci::Engine& indexedEngine() {
    static ci::Engine engine;
    static const bool loaded = enginetest::loadQuietly(engine, QORV_DATA_DIR);
    EXPECT_TRUE(loaded);
    return engine;
}

ci::Engine& scanningEngine() {
    static const std::unique_ptr<ci::Engine> engine = ci::scanningCopy(indexedEngine());
    return *engine;
}

template <typename Handler>
std::string replyOf(ci::Engine& engine, Handler handler, const std::string& argument) {
    g_engine = &engine;
    g_bEngineReady = true;
    return handler(argument);
}

template <typename Handler>
void expectSameReply(Handler handler, const std::string& argument) {
    const std::string indexed = replyOf(indexedEngine(), handler, argument);
    const std::string scanning = replyOf(scanningEngine(), handler, argument);
    EXPECT_EQ(indexed, scanning) << "request: " << argument;
}

std::string textRequest(const std::string& text) {
    Json::Value request(Json::objectValue);
    request["text"] = text;
    return WriteJson(request);
}

// The characters that end the lines of a poem, where its rhymes are.
std::vector<std::string> lineEnds(const std::string& text) {
    std::vector<std::string> ends;
    std::string last;
    for (const std::string& ch : ci::utf8_split(text)) {
        if (ch.size() == 3 && ci::isCiHanzi(ch)) {
            last = ch;
        } else if (!last.empty()) {
            ends.push_back(last);
            last.clear();
        }
    }
    return ends;
}

class ScanEquivalence : public testing::TestWithParam<int> {};

TEST_P(ScanEquivalence, CiChecksAndTheFinderReplyAlike) {
    const std::vector<Json::Value>& poems = samplePoems().ci;
    ASSERT_GT(poems.size(), 250u);
    for (std::size_t i = GetParam() * kPoemStep; i < poems.size(); i += kShards * kPoemStep) {
        expectSameReply(ApiVerify, WriteJson(poems[i]));
        expectSameReply(ApiFind, textRequest(poems[i]["text"].asString()));
    }
}

// A scanning match checks every body of the text's length with its own
// lookups, seconds a poem, so it runs on every tenth poem only.
TEST_P(ScanEquivalence, TuneIdentificationRepliesAlike) {
    const std::vector<Json::Value>& poems = samplePoems().ci;
    const std::size_t step = 10 * kPoemStep;
    for (std::size_t i = GetParam() * step; i < poems.size(); i += kShards * step) {
        expectSameReply(ApiMatch, textRequest(poems[i]["text"].asString()));
    }
}

TEST_P(ScanEquivalence, ShiChecksAndRhymeLookupsReplyAlike) {
    const std::vector<std::string>& poems = samplePoems().shi;
    ASSERT_GT(poems.size(), 50u);
    for (std::size_t i = GetParam() * kPoemStep; i < poems.size(); i += kShards * kPoemStep) {
        expectSameReply(ApiShi, textRequest(poems[i]));
        for (const std::string& ch : lineEnds(poems[i])) expectSameReply(ApiYun, "ch=" + ch);
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, ScanEquivalence, testing::Range(0, kShards));

}  // namespace
