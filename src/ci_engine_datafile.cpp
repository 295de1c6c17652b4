// Reading one data file: its bytes through the platform layer, then strict
// JSON by rapidjson, anything else by jsoncpp (ci_engine_datafile.h).
#include "ci_engine_datafile.h"

#include <cmath>
#include <cstdlib>

#include <json/json.h>
#include <rapidjson/reader.h>

#include "platform.h"

namespace ci {

namespace {

using rapidjson::SizeType;

// jsoncpp refuses values nested 1,000 deep; a text nested deeper than this
// is left to it, so that the strict reading never takes one it refuses.
constexpr int kStrictDepthLimit = 500;

// rapidjson's events of a strict reading, into the document, with numbers
// taken as jsoncpp takes them and the nesting bounded. A false return ends
// the strict reading.
class StrictBuilder {
public:
    explicit StrictBuilder(DataDocument& doc) : doc_(doc) {}

    bool Null() { return doc_.Null(); }
    bool Bool(bool b) { return doc_.Bool(b); }
    // Numbers come as their text (kParseNumbersAsStringsFlag), never so.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(std::int64_t) { return false; }
    bool Uint64(std::uint64_t) { return false; }
    bool Double(double) { return false; }
    bool RawNumber(const char* text, SizeType length, bool) { return number(text, length); }
    bool String(const char* text, SizeType length, bool copy) { return doc_.String(text, length, copy); }
    bool Key(const char* text, SizeType length, bool copy) { return doc_.Key(text, length, copy); }
    bool StartObject() { return enter() && doc_.StartObject(); }
    bool EndObject(SizeType members) { return leave() && doc_.EndObject(members); }
    bool StartArray() { return enter() && doc_.StartArray(); }
    bool EndArray(SizeType elements) { return leave() && doc_.EndArray(elements); }

private:
    bool enter() { return ++depth_ < kStrictDepthLimit; }
    bool leave() {
        --depth_;
        return true;
    }

    // Digits alone, with a minus or not, make an integer while it fits in 64
    // bits (signed when negative); any other number is a real one, and one
    // too large for a double does not parse.
    bool number(const char* text, SizeType length) {
        const bool negative = text[0] == '-';
        const std::uint64_t limit = negative ? std::uint64_t(INT64_MAX) + 1 : UINT64_MAX;
        std::uint64_t value = 0;
        bool integral = true;
        for (SizeType i = negative ? 1 : 0; i < length && integral; ++i) {
            const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned('0');
            integral = digit <= 9 && value <= (limit - digit) / 10;
            value = value * 10 + digit;
        }
        if (integral && !negative) return doc_.Uint64(value);
        if (integral) return doc_.Int64(value == limit ? INT64_MIN : -static_cast<std::int64_t>(value));
        const double real = std::strtod(std::string(text, length).c_str(), nullptr);
        return std::isfinite(real) && doc_.Double(real);
    }

    DataDocument& doc_;
    int depth_ = 0;
};

// Strings are decoded where they lie, so the document points into the text
// and the text is changed even when it turns out not to parse.
bool parseStrictlyInPlace(std::string& text, std::size_t start, DataDocument& doc) {
    rapidjson::InsituStringStream stream(&text[start]);
    rapidjson::Reader reader;
    bool parsed = false;
    auto generate = [&](DataDocument& target) {
        StrictBuilder builder(target);
        const unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
        parsed = !reader.Parse<kFlags>(stream, builder).IsError();
        return parsed;
    };
    doc.Populate(generate);
    return parsed;
}

std::size_t afterByteOrderMark(const std::string& text) { return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; }

// jsoncpp's first error as one line: "Line 3, Column 5: Missing ',' ...".
std::string firstParseError(const Json::Reader& reader) {
    std::string text = reader.getFormattedErrorMessages();
    if (text.compare(0, 2, "* ") == 0) text.erase(0, 2);
    const std::size_t lineEnd = text.find('\n');
    if (lineEnd == std::string::npos) return text;
    std::string message = text.substr(lineEnd + 1);
    message.erase(0, message.find_first_not_of(' '));
    return text.substr(0, lineEnd) + ": " + message.substr(0, message.find('\n'));
}

// jsoncpp's tree as a document: objects with their members in name order,
// each name once.
void copyTree(const Json::Value& from, DataValue& to, DataDocument::AllocatorType& pool) {
    switch (from.type()) {
        case Json::nullValue: to.SetNull(); break;
        case Json::intValue: to.SetInt64(from.asLargestInt()); break;
        case Json::uintValue: to.SetUint64(from.asLargestUInt()); break;
        case Json::realValue: to.SetDouble(from.asDouble()); break;
        case Json::booleanValue: to.SetBool(from.asBool()); break;
        case Json::stringValue: {
            const char* begin = nullptr;
            const char* end = nullptr;
            from.getString(&begin, &end);
            to.SetString(begin ? begin : "", static_cast<SizeType>(end - begin), pool);
            break;
        }
        case Json::arrayValue:
            to.SetArray();
            to.Reserve(from.size(), pool);
            for (const Json::Value& element : from) {
                DataValue copy;
                copyTree(element, copy, pool);
                to.PushBack(copy, pool);
            }
            break;
        case Json::objectValue:
            to.SetObject();
            for (auto member = from.begin(); member != from.end(); ++member) {
                const std::string key = member.name();
                DataValue name(key.data(), static_cast<SizeType>(key.size()), pool);
                DataValue copy;
                copyTree(*member, copy, pool);
                to.AddMember(name, copy, pool);
            }
            break;
    }
}

}  // namespace

bool parseDataTextLeniently(const std::string& text, DataDocument& doc, std::string& problem) {
    Json::Value root;
    // The reader throws, instead of failing, on arrays and objects nested
    // deeper than it goes: such a file does not parse.
    try {
        Json::Reader reader;
        if (!reader.parse(text.data(), text.data() + text.size(), root, true)) {
            problem = "无法解析（" + firstParseError(reader) + "）";
            return false;
        }
    } catch (const Json::Exception& e) {
        problem = std::string("无法解析（") + e.what() + "）";
        return false;
    }
    copyTree(root, doc, doc.GetAllocator());
    return true;
}

bool parseDataText(const std::string& text, DataFile& file, std::string& problem) {
    file.text = text;
    return parseStrictlyInPlace(file.text, 0, file.doc) || parseDataTextLeniently(text, file.doc, problem);
}

bool read_json(const std::string& path, DataFile& file, std::string& problem) {
    auto read = [&] {
        file.text.clear();
        switch (ReadFileUtf8(path, file.text, kMaxDataFileBytes)) {
            case FileRead::ok: return true;
            case FileRead::unreadable: problem = "无法读取（文件不存在或打不开）"; return false;
            case FileRead::tooLarge: problem = "大于 256 MB，不予读取"; return false;
        }
        return false;
    };
    if (!read()) return false;
    if (parseStrictlyInPlace(file.text, afterByteOrderMark(file.text), file.doc)) return true;
    // The strict reading has written over the text: jsoncpp reads it afresh.
    if (!read()) return false;
    return parseDataTextLeniently(file.text.substr(afterByteOrderMark(file.text)), file.doc, problem);
}

}  // namespace ci
