// The loader on mutated data: one file of a small data folder is replaced by
// the input, the folder is loaded, the indexed lookups are held against the
// scanning copy's for the characters of the input, and every check runs on
// whatever was loaded.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "ci_engine_internal.h"
#include "ci_engine_lookup.h"
#include "fuzz_support.h"

namespace {

const char* const kFiles[] = {"cipai.json",     "cinames.json",      "hanzi.json",   "yun_cilin.json",
                              "shi_formats.json", "yun_pingshui.json", "fanjian.json", "fanqie.json",
                              "fantoqie.json",  "renamemap.json",    "hanzifj.json"};
constexpr std::size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

std::filesystem::path g_folder;
std::vector<std::string> g_originals;

void writeFile(std::size_t file, const std::string& content) {
    std::ofstream(g_folder / kFiles[file], std::ios::binary) << content;
}

void removeFolder() { std::filesystem::remove_all(g_folder); }

// A copy of the small fixture folder, whose files the inputs replace in turn.
void makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qorv-fuzz-XXXXXX").string();
    fuzz::require(mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
    g_folder = pattern;
    std::atexit(removeFolder);
    for (const char* file : kFiles) {
        std::ifstream in(std::string(QORV_FIXTURES "/basic/") + file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        g_originals.push_back(text.str());
    }
    for (std::size_t i = 0; i < kFileCount; ++i) writeFile(i, g_originals[i]);
}

// The characters of the input, a few the fixture holds, and texts of other
// shapes: pairs of characters and raw byte pieces of the input.
std::vector<std::string> askedTexts(const std::string& text) {
    std::vector<std::string> texts = {"东", "风", "一", "a", "", "东风"};
    const std::vector<std::string> chars = ci::utf8_split(text);
    for (std::size_t i = 0; i < chars.size() && texts.size() < 48; ++i) {
        if (std::find(texts.begin(), texts.end(), chars[i]) == texts.end()) texts.push_back(chars[i]);
        if (i + 1 < chars.size() && i % 8 == 0) texts.push_back(chars[i] + chars[i + 1]);
    }
    for (std::size_t length = 1; length <= 7 && length <= text.size(); ++length) {
        texts.push_back(text.substr(text.size() / 2, length));
    }
    return texts;
}

void expectSameLookups(const ci::Engine& indexed, const ci::Engine& scanning, const std::string& ch) {
    std::vector<std::int32_t> a, b;
    fuzz::require(indexed.findCiValue(ch, a) == scanning.findCiValue(ch, b) && a == b, "findCiValue agrees");
    fuzz::require(indexed.findPingShuiValue(ch, a) == scanning.findPingShuiValue(ch, b) && a == b,
                  "findPingShuiValue agrees");
    fuzz::require(indexed.hanziYun(ch) == scanning.hanziYun(ch), "hanziYun agrees");
    fuzz::require(indexed.zhongGuYun(ch) == scanning.zhongGuYun(ch), "zhongGuYun agrees");
}

void runChecks(const ci::Engine& engine, const std::string& text) {
    const std::string title = engine.bodies.empty() ? std::string("t") : engine.bodies.front().title;
    engine.verify(title, text);
    engine.match(text);
    engine.findCipai(text, ci::FindOptions());
    ci::ShiResult shi;
    engine.verifyShi(text, shi);
    std::vector<const ci::Body*> found;
    engine.findByName(title, found);
    for (const char* book : {"cilin", "pingshui"}) {
        ci::YunHit hit;
        std::string simplified, traditional;
        for (std::int32_t i = -1; i <= engine.yunGroupCount(book); ++i) {
            engine.yunGroupOf(book, i, hit, simplified, traditional);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The loader's console line would flood the fuzzer's report.
    fuzz::require(std::freopen("/dev/null", "w", stdout) != nullptr, "the console line can be silenced");
    makeFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::size_t file = input.ConsumeIntegralInRange<std::size_t>(0, kFileCount - 1);
    const std::string content = input.ConsumeRemainingBytesAsString();
    writeFile(file, content);

    ci::Engine engine;
    engine.load(g_folder.string());
    const std::unique_ptr<ci::Engine> scanning = ci::scanningCopy(engine);
    std::string text;
    for (const std::string& asked : askedTexts(content)) {
        expectSameLookups(engine, *scanning, asked);
        if (text.size() < 160) text += asked;
    }
    runChecks(engine, "东风一夜，" + text);

    writeFile(file, g_originals[file]);
    return 0;
}
