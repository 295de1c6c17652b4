// The loop's reading of one request, fed from memory in pieces of the size a
// socket might hand over, ending in a close or a failed receive; then the
// routing of what was read. The engine is not loaded here (the handler
// targets cover it), so the API answers with its not-loaded reply.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_strWebRoot = QORV_FIXTURES "/server/webroot";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::size_t piece = input.ConsumeIntegralInRange<std::size_t>(1, kReceiveChunk);
    const bool endsInFailure = input.ConsumeBool();
    const std::string stream = input.ConsumeRemainingBytesAsString();

    std::size_t at = 0;
    const Receiver receive = [&](char* buffer, int len) {
        if (at == stream.size()) return endsInFailure ? -1 : 0;
        const std::size_t n = std::min({stream.size() - at, static_cast<std::size_t>(len), piece});
        std::memcpy(buffer, stream.data() + at, n);
        at += n;
        return static_cast<int>(n);
    };
    HttpRequest request;
    if (!ReceiveRequest(receive, request)) return 0;
    fuzz::require(request.head.size() <= kHeaderLimit + kReceiveChunk, "the header stays within its limit");
    fuzz::require(request.target.compare(0, request.path.size(), request.path) == 0,
                  "the path is the start of the target");

    const HttpReply reply = Route(request);
    fuzz::require(reply.status == 200 || reply.status == 404, "a reply is found or not found");
    return 0;
}
