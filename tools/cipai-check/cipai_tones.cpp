// Character tones and rhymes as the checker sees them, for the generator of
// the tune bodies (tools/cipai-gen), so that the bodies are derived from the
// very verdicts the checks will give. Reads one character a line on standard
// input and writes, per line,
// "char<TAB>tone<TAB>entering<TAB>cilin<TAB>pingshui" where tone is the
// character tone code of the ci checks, entering is 1 for a character of an
// entering-tone group of 词林正韵, and cilin and pingshui are the indices of
// the groups of either book that hold it, joined by ",".
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "batch_engine.h"

namespace {

std::string joined(const std::vector<std::int32_t>& indices) {
    std::string out;
    for (std::int32_t i : indices) out += (out.empty() ? "" : ",") + std::to_string(i);
    return out;
}

int toneCode(const ci::Engine& engine, const std::string& ch) {
    ci::InputInfo info;
    std::string both, fallbackBoth, unknown;
    engine.parseInputData(ch, info, both, fallbackBoth, unknown);
    return info.charTones.size() == 1 ? info.charTones[0] : 0;
}

}  // namespace

int main(int argc, char** argv) {
    ci::Engine engine;
    if (const int status = loadDataFolder(argc, argv, "cipai-tones DATA_DIR < characters", engine)) return status;
    std::string ch;
    while (std::getline(std::cin, ch)) {
        // An empty line is no character: it gets an empty answer, not every group of the books.
        std::vector<std::int32_t> cilin, pingshui;
        if (!ch.empty()) {
            engine.findCiValue(ch, cilin);
            engine.findPingShuiValue(ch, pingshui);
        }
        const bool entering = !ch.empty() && engine.wordIsRu(ch);
        std::cout << ch << '\t' << toneCode(engine, ch) << '\t' << (entering ? 1 : 0) << '\t'
                  << joined(cilin) << '\t' << joined(pingshui) << '\n';
    }
    return 0;
}
