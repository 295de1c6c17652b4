// The decoding of one parameter from a raw query string.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string key = input.ConsumeRandomLengthString(16);
    const std::string query = input.ConsumeRemainingBytesAsString();
    const std::string value = QueryParam(query, key);
    fuzz::require(value.size() <= query.size(), "decoding never lengthens the text");
    return 0;
}
