// A data file's text read the fast way and by jsoncpp alone: both take it or
// both refuse it with the same reason, and both give the same document.
#include <cstdint>
#include <string>

#include "../data_json_canonical.h"
#include "ci_engine_datafile.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ci::DataFile fast;
    ci::DataDocument lenient;
    std::string fastProblem, lenientProblem;
    const bool fastParsed = ci::parseDataText(text, fast, fastProblem);
    const bool lenientParsed = ci::parseDataTextLeniently(text, lenient, lenientProblem);
    fuzz::require(fastParsed == lenientParsed, "both readings take the text or both refuse it");
    fuzz::require(fastProblem == lenientProblem, "both give the same reason");
    if (fastParsed) {
        fuzz::require(datajson::canonical(fast.doc) == datajson::canonical(lenient), "both give the same document");
    }
    return 0;
}
