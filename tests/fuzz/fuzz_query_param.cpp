// The decoding of one parameter from a raw query string.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string key = input.ConsumeRandomLengthString(16);
    const std::string query = input.ConsumeRemainingBytesAsString();
    const std::string value = QueryParam(query, key);
    // A byte that starts no character becomes U+FFFD, three bytes: never more.
    fuzz::require(value.size() <= 3 * query.size(), "decoding at most triples the text");
    fuzz::require(ValidUtf8(value) == value, "the decoded text is valid UTF-8");
    return 0;
}
