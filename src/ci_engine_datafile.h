// Reading one data file into a JSON document. The data folder has always been
// read by jsoncpp's lenient reader (comments, content after the top-level
// value, leading zeros and more); rapidjson reads a text in strict JSON many
// times faster, and whatever it refuses goes to jsoncpp, so that every file
// reads as it always did. The document holds object members as the file
// lists them, repeated names included: the last one counts, as in jsoncpp.
#pragma once

#include <cstdint>
#include <string>

#include <rapidjson/document.h>

namespace ci {

using DataDocument = rapidjson::Document;
using DataValue = rapidjson::Value;

// A data file larger than this is refused unread.
constexpr std::uint64_t kMaxDataFileBytes = 256ull << 20;

// Parses the text into doc; false, with the reason in problem, when it is no
// JSON that jsoncpp takes.
bool parseDataText(const char* begin, const char* end, DataDocument& doc, std::string& problem);

// The same reading by jsoncpp alone: what parseDataText is held to.
bool parseDataTextLeniently(const char* begin, const char* end, DataDocument& doc, std::string& problem);

// Reads and parses the file; false, with the reason in problem, when it
// cannot be read, is too large or does not parse. A leading UTF-8
// byte-order mark, as some editors write, is skipped.
bool read_json(const std::string& path, DataDocument& doc, std::string& problem);

}  // namespace ci
