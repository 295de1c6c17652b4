// Writes the engine's lists that the web interface and the data generators
// share with it (the common tunes, the names of the rhyme types, the
// character blocks of the ci and the shi checks) as JSON, for those that
// cannot read the engine's sources.
//
//   ci-lists FILE           writes FILE
//   ci-lists --check FILE   fails when FILE differs from what would be written
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <json/json.h>

#include "ci_engine_internal.h"

namespace {

Json::Value blocksJson(const ci::CodeBlock* first, const ci::CodeBlock* last) {
    Json::Value blocks(Json::arrayValue);
    for (const ci::CodeBlock* block = first; block != last; ++block) {
        Json::Value pair(Json::arrayValue);
        pair.append(block->first);
        pair.append(block->last);
        blocks.append(pair);
    }
    return blocks;
}

std::string listsJson() {
    Json::Value root(Json::objectValue);
    root["about"] = "Written by tools/ci-lists from the engine's sources; do not edit. Blocks are [first, last] code points.";
    Json::Value titles(Json::arrayValue);
    for (const char* title : ci::kCommonTitles) titles.append(title);
    root["commonTitles"] = titles;
    Json::Value names(Json::arrayValue);
    for (std::int32_t code = 0; code < ci::kRhymeTypeCount; ++code) names.append(ci::yunTypeName(code));
    root["rhymeTypeNames"] = names;
    root["ciHanziBlocks"] = blocksJson(&ci::kCiHanziBlock, &ci::kCiHanziBlock + 1);
    root["shiHanziBlocks"] = blocksJson(std::begin(ci::kShiHanziBlocks), std::end(ci::kShiHanziBlocks));

    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, root) + "\n";
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string wanted = listsJson();
    if (argc == 3 && std::string(argv[1]) == "--check") {
        std::string committed;
        if (readFile(argv[2], committed) && committed == wanted) return 0;
        std::fprintf(stderr, "%s differs from the engine's lists: rewrite it with ci-lists %s\n", argv[2], argv[2]);
        return 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: ci-lists [--check] FILE\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << wanted;
    return out ? 0 : 1;
}
