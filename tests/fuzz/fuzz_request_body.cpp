// The reading of a JSON request body: parsing, the members taken by the kind
// each handler expects, and the compact writer, whose text must read back as
// an object.
#include "fuzz_support.h"

namespace {

const char* const kKeys[] = {"text", "title", "allowDrop", "allowFill", "commonFirst", "densMax", "densMin",
                             "densMode", "juMax", "juMin", "limit", "ruOK", "yun", "zhiMax", "zhiMin", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    Json::Value request;
    if (!ParseRequestObject(body, request)) return 0;
    for (const char* key : kKeys) {
        std::string text;
        bool flag = false;
        std::int32_t whole = 0;
        double real = 0;
        ReadText(request, key, text);
        ReadFlag(request, key, flag);
        ReadWholeNumber(request, key, whole);
        ReadRealNumber(request, key, real);
    }
    Json::Value again;
    fuzz::require(ParseRequestObject(WriteJson(request), again), "the written object reads back");
    return 0;
}
