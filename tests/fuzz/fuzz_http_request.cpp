// The loop's reading of one request, fed from memory in pieces of the size a
// socket might hand over until the peer closes; then the routing of what was
// read (Host and Origin included), its console line and its reply as sent. The engine is not loaded
// here (the handler targets cover it), so the API answers with its
// not-loaded reply.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_strWebRoot = QORV_FIXTURES "/server/webroot";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::size_t piece = input.ConsumeIntegralInRange<std::size_t>(1, kReceiveChunk);
    const std::string stream = input.ConsumeRemainingBytesAsString();

    // The bytes arrive in pieces until the request is decided or the peer
    // closes (or the time-out passes, which the loop takes alike).
    IncomingRequest incoming;
    RequestState state = RequestState::Incomplete;
    for (std::size_t at = 0; at < stream.size() && state == RequestState::Incomplete; at += piece) {
        const std::size_t n = std::min(stream.size() - at, piece);
        state = AddRequestBytes(incoming, stream.data() + at, n);
    }
    if (state == RequestState::Incomplete) state = EndOfRequestBytes(incoming);
    if (state != RequestState::Complete) return 0;
    const HttpRequest request = ParseRequest(incoming);
    fuzz::require(request.head.size() <= kHeaderLimit + kReceiveChunk, "the header stays within its limit");
    fuzz::require(request.target.compare(0, request.path.size(), request.path) == 0,
                  "the path is the start of the target");
    fuzz::require(RequestLogLine(request).size() < 2000, "the console line stays short");

    const HttpReply reply = Answer(request, LocalAddress{"127.0.0.1", 8080});
    fuzz::require(reply.status == 200 || reply.status == 404 || reply.status == 403,
                  "a reply is found, not found or refused as another site's");
    fuzz::require(reply.contentType.find("charset=utf-8") == std::string::npos || ValidUtf8(reply.body) == reply.body,
                  "a reply sent as UTF-8 is valid UTF-8");
    const std::string bytes = ResponseBytes(reply);
    fuzz::require(bytes.size() > reply.body.size() && bytes.compare(bytes.size() - reply.body.size(),
                                                                     std::string::npos, reply.body) == 0,
                  "the reply ends with its body");
    return 0;
}
