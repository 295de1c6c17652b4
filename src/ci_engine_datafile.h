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

// A data file's text and its document, whose strings may lie in the text.
struct DataFile {
    std::string text;
    DataDocument doc;
};

// Parses the text into file; false, with the reason in problem, when it is
// no JSON that jsoncpp takes.
bool parseDataText(const std::string& text, DataFile& file, std::string& problem);

// The same reading by jsoncpp alone: what parseDataText is held to.
bool parseDataTextLeniently(const std::string& text, DataDocument& doc, std::string& problem);

// Reads and parses the file; false, with the reason in problem, when it
// cannot be read, is too large or does not parse. A leading UTF-8
// byte-order mark, as some editors write, is skipped.
bool read_json(const std::string& path, DataFile& file, std::string& problem);

}  // namespace ci
