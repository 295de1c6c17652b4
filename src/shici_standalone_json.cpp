// The written form of API replies and the reading of request bodies.
//
// jsoncpp's own writers do not give the form the interface relies on
// (they escape non-ASCII text, print reals with 17 digits and end with a line
// break), and building a tree for a reply costs many times what the check
// behind it does, so replies are written here straight into their text.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <limits>

#include "shici_standalone.h"

namespace {

// The length of the well-formed UTF-8 sequence at p (1 to 4), or 0 when the
// bytes there are no character: a stray continuation byte, an overlong form,
// a surrogate, a code point past U+10FFFF or a sequence cut short. rest is
// the number of bytes from p to the end (at least 1).
std::size_t Utf8SequenceLength(const unsigned char* p, std::size_t rest) {
    const unsigned char lead = p[0];
    if (lead < 0x80) return 1;
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (rest < length || p[1] < low || p[1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
    }
    return length;
}

// The escape of an ASCII byte in a JSON string, or nullptr when the byte
// goes out as it is.
const char* EscapeOf(unsigned char c) {
    static const char* const kControls[0x20] = {
        "\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
        "\\b",     "\\t",     "\\n",     "\\u000B", "\\f",     "\\r",     "\\u000E", "\\u000F",
        "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
        "\\u0018", "\\u0019", "\\u001A", "\\u001B", "\\u001C", "\\u001D", "\\u001E", "\\u001F",
    };
    if (c < 0x20) return kControls[c];
    if (c == '"') return "\\\"";
    if (c == '\\') return "\\\\";
    return nullptr;
}

// Bytes that are no UTF-8 character go out as U+FFFD, one for each such
// byte, so that every reply is text a strict JSON reader takes. The bytes
// that go out as they are, are copied in runs. Sink: anything with
// append(bytes, count).
template <typename Sink>
void AppendEscaped(Sink& out, const char* begin, const char* end) {
    const char* run = begin;
    const char* p = begin;
    while (p != end && *p != '\0') {
        const unsigned char c = static_cast<unsigned char>(*p);
        const char* replacement = nullptr;
        std::size_t length = 1;
        if (c >= 0xE1 && c <= 0xEC && end - p >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
            p += 3;  // most of a reply: a three-byte character with no exceptions in its range
            continue;
        }
        if (c >= 0x80) {
            length = Utf8SequenceLength(reinterpret_cast<const unsigned char*>(p), static_cast<std::size_t>(end - p));
            if (length == 0) {
                replacement = "\xEF\xBF\xBD";
                length = 1;
            }
        } else {
            replacement = EscapeOf(c);
        }
        if (replacement) {
            out.append(run, static_cast<std::size_t>(p - run));
            out.append(replacement, std::strlen(replacement));
            run = p + length;
        }
        p += length;
    }
    out.append(run, static_cast<std::size_t>(p - run));
}

const Json::Value* Member(const Json::Value& object, const char* key) {
    return object.find(key, key + std::strlen(key));
}

}  // namespace

JsonWriter::~JsonWriter() { out_.resize(used_); }

void JsonWriter::grow(std::size_t count) {
    out_.resize(std::max(2 * out_.size(), used_ + count + 16384));
}

void JsonWriter::quoted(const char* begin, const char* end) {
    put('"');
    AppendEscaped(*this, begin, end);
    put('"');
}

void JsonWriter::beginObject() {
    separate();
    put('{');
}

void JsonWriter::beginArray() {
    separate();
    put('[');
}

void JsonWriter::key(const std::string& text) {
    separate();
    quoted(text.data(), text.data() + text.size());
    put(':');
}

void JsonWriter::value(const std::string& text) {
    separate();
    quoted(text.data(), text.data() + text.size());
}

void JsonWriter::value(const char* text) {
    separate();
    quoted(text, text + std::strlen(text));
}

void JsonWriter::value(std::int32_t number) { value(static_cast<std::int64_t>(number)); }

void JsonWriter::value(std::int64_t number) {
    separate();
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    append(digits, static_cast<std::size_t>(written.ptr - digits));
}

void JsonWriter::value(bool flag) {
    separate();
    if (flag) append("true", 4);
    else append("false", 5);
}

void JsonWriter::value(double number) {
    separate();
    const std::string text = FormatReal(number);
    append(text.data(), text.size());
}

void JsonWriter::null() {
    separate();
    append("null", 4);
}

void JsonWriter::value(const Json::Value& tree) {
    switch (tree.type()) {
        case Json::nullValue: null(); break;
        case Json::intValue: value(static_cast<std::int64_t>(tree.asLargestInt())); break;
        case Json::uintValue: {
            separate();
            const std::string digits = std::to_string(tree.asLargestUInt());
            append(digits.data(), digits.size());
            break;
        }
        case Json::realValue: value(tree.asDouble()); break;
        case Json::booleanValue: value(tree.asBool()); break;
        case Json::stringValue: {
            const char* begin = nullptr;
            const char* end = nullptr;
            tree.getString(&begin, &end);
            separate();
            quoted(begin, end);
            break;
        }
        case Json::arrayValue:
            beginArray();
            for (const Json::Value& item : tree) value(item);
            endArray();
            break;
        case Json::objectValue:
            // jsoncpp keeps members ordered by memcmp of their names, which is
            // ascending unsigned byte order.
            beginObject();
            for (auto it = tree.begin(); it != tree.end(); ++it) {
                key(it.name());
                value(*it);
            }
            endObject();
            break;
    }
}

std::string WriteJson(const Json::Value& value) {
    std::string out;
    {
        JsonWriter json(out);
        json.value(value);
    }
    return out;
}

void AppendJsonStringContent(std::string& out, const std::string& text) {
    AppendEscaped(out, text.data(), text.data() + text.size());
}

std::string FormatReal(double value) {
    if (!std::isfinite(value)) return "null";  // JSON has no infinities
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%#.16g", value);
    std::string text = buffer;
    if (text.back() != '0') return text;
    // Keep one zero after the last significant digit of the fraction; an
    // exponent ("e+20") is left as it is.
    std::size_t last = text.find_last_not_of('0');
    for (std::size_t i = last + 1; i-- > 0;) {
        if (text[i] == '.') {
            text.resize(last + 2);
            break;
        }
        if (text[i] < '0' || text[i] > '9') break;
    }
    return text;
}

std::string ValidUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(bytes + i, text.size() - i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

bool ParseRequestObject(const std::string& body, Json::Value& root) {
    // The reader throws instead of failing when arrays or objects nest
    // deeper than its limit; such a body is simply not parsable here.
    try {
        Json::Reader reader;
        return reader.parse(body, root, true) && root.isObject();
    } catch (const std::exception&) {
        return false;
    }
}

bool ReadText(const Json::Value& object, const char* key, std::string& out) {
    const Json::Value* v = Member(object, key);
    if (!v) return false;
    switch (v->type()) {
        case Json::stringValue: out = ValidUtf8(v->asString()); return true;
        case Json::booleanValue: out = v->asBool() ? "true" : "false"; return true;
        case Json::nullValue: out.clear(); return true;
        default: return false;
    }
}

bool ReadFlag(const Json::Value& object, const char* key, bool& out) {
    const Json::Value* v = Member(object, key);
    if (!v || !v->isBool()) return false;
    out = v->asBool();
    return true;
}

bool ReadWholeNumber(const Json::Value& object, const char* key, std::int32_t& out) {
    const Json::Value* v = Member(object, key);
    if (!v) return false;
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    switch (v->type()) {
        case Json::intValue:
        case Json::uintValue:
            if (!v->isInt()) return false;
            out = v->asInt();
            return true;
        case Json::realValue: {
            double d = v->asDouble();
            if (!(d >= kMin && d <= kMax)) return false;
            out = static_cast<std::int32_t>(d);  // cut toward zero
            return true;
        }
        case Json::booleanValue: out = v->asBool() ? 1 : 0; return true;
        case Json::nullValue: out = 0; return true;
        default: return false;
    }
}

bool ReadRealNumber(const Json::Value& object, const char* key, double& out) {
    const Json::Value* v = Member(object, key);
    if (!v) return false;
    switch (v->type()) {
        case Json::intValue:
        case Json::uintValue:
        case Json::realValue: out = v->asDouble(); return true;
        case Json::booleanValue: out = v->asBool() ? 1.0 : 0.0; return true;
        case Json::nullValue: out = 0.0; return true;
        default: return false;
    }
}
