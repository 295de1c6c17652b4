// One route of the JSON API on the bundled data (QORV_FUZZ_ROUTE, built once
// per route): the input is the request body and the query string. Every
// request must get a reply that is one JSON object.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::loadBundledData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    HttpRequest request;
    request.method = "POST";
    request.path = QORV_FUZZ_ROUTE;
    request.target = request.path + "?" + input;
    request.body = input;
    const HttpReply reply = Route(request);
    Json::Value object;
    fuzz::require(reply.status == 200, "the route answers");
    fuzz::require(ParseRequestObject(reply.body, object), "the reply is a JSON object");
    fuzz::require(object.isMember("code"), "the reply carries its code");
    return 0;
}
