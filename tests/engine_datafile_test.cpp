// Reading a data file's JSON: the fast strict reading and jsoncpp's lenient
// one give the same document for every text, and a text jsoncpp refuses is
// refused with jsoncpp's reason.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ci_engine_datafile.h"
#include "data_json_canonical.h"

namespace {

struct Reading {
    bool parsed = false;
    std::string document;  // canonical, when parsed
    std::string problem;
};

Reading readFast(const std::string& text) {
    ci::DataFile file;
    Reading r;
    r.parsed = ci::parseDataText(text, file, r.problem);
    if (r.parsed) r.document = datajson::canonical(file.doc);
    return r;
}

Reading readLeniently(const std::string& text) {
    ci::DataDocument doc;
    Reading r;
    r.parsed = ci::parseDataTextLeniently(text, doc, r.problem);
    if (r.parsed) r.document = datajson::canonical(doc);
    return r;
}

std::string nested(int depth, const std::string& inside) {
    return std::string(depth, '[') + inside + std::string(depth, ']');
}

TEST(DataText, ReadsAsJsoncppDoes) {
    const std::string texts[] = {
        // numbers: their kind and value
        "[0, -0, 7, -7, 2147483647, 2147483648, -2147483648, -2147483649]",
        "[9223372036854775807, 9223372036854775808, -9223372036854775808, -9223372036854775809]",
        "[18446744073709551615, 18446744073709551616, 123456789012345678901234567890]",
        "[0.5, -0.0, 1e2, 1E-2, 4.9, 2147483647.5, 1e-400, 1.7976931348623157e308]",
        "[1e400]", "[-1e400]", "[1.8e308]", "[17976931348623159e292]", "[0e400]", "[0.1e-999]", "[01]", "[-]", "[1.]", "[.5]", "[1e]", "[1.5e+]", "[-e5]", "[+1]",
        // strings: escapes, surrogates, raw bytes
        R"(["a\"b\\c\/d\b\f\n\r\t", "\u4e00\u00e9", "\ud83d\ude00", "\udc00", "\u0000x"])",
        R"(["\ud83d\u0041"])", R"(["\ud83d"])", R"(["\ud83dxxxxxx"])", R"(["\x"])", R"(["\u12"])", R"(["\u12g4"])",
        "[\"\xff\xfe\xc3\"]", "[\"tab\there\"]", "[\"a\nb\"]", std::string("[\"a\0b\"]", 7), "[\"unclosed]",
        // objects: repeated names, empty names, trailing commas
        R"({"a": 1, "a": {"b": 2}, "c": [], "a": "last"})", R"({"": 1, "": 2})", R"({"": 1,})", R"({"a": 1,})",
        R"({"b": 1, "B": 2, "a": 3, "ab": 4, "a\u0000": 5})", "{}", "[]", "[ ]", "{ }", "[1,]", "[,1]", "{,}",
        // comments, where jsoncpp takes them and where it does not
        "// head\n{\"a\": /* in */ 1 // tail\n}", "/* only */ [1, 2]", "[1 /* after */, 2]", "[/* empty */]",
        R"({"a" /* x */ : 1})", R"({"a": 1 /* x */ })", R"({"a": 1 /* x */ { "b": 2})", "{\"a\": 1 /* x */ @ \"b\": 2}",
        "/* open", "[1] // end", "[1] /* end */",
        // top level: any value, content after it, nothing at all
        "7", "\"text\"", "true", "null", "{} trailing", "[1] [2]", std::string("{}\0after", 8), "", "   ", "\n\t\r ",
        "tru", "nul", "[true false]", "[truex]", "{\"a\" 1}", "{1: 2}",
        // nesting: the strict reading's bound and jsoncpp's
        nested(499, "1"), nested(500, "1"), nested(998, "1"), nested(999, "1"), nested(1000, "1"), nested(1001, "1"),
        nested(1000, ""), nested(1200, ""),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        const Reading fast = readFast(text);
        const Reading lenient = readLeniently(text);
        EXPECT_EQ(fast.parsed, lenient.parsed);
        EXPECT_EQ(fast.document, lenient.document);
        EXPECT_EQ(fast.problem, lenient.problem);
    }
}

TEST(DataText, KeepsTheKindOfEachNumber) {
    // What the loader's integer fields read: an integer within 32 bits, a
    // wider one, a real number.
    const Reading r = readFast("[5, -5, 5.0, 2147483648, -0, 1e2]");
    ASSERT_TRUE(r.parsed);
    EXPECT_EQ(r.document, "[i5,i-5,d0x1.4p+2,i2147483648,i0,d0x1.9p+6,]");
}

TEST(DataText, RefusesWithJsoncppsReason) {
    const std::pair<std::string, std::string> cases[] = {
        {"{\"items\": 1,}", "无法解析（Line 1, Column 13: Missing '}' or object member name）"},
        {"", "无法解析（Line 1, Column 1: Syntax error: value, object or array expected.）"},
        {nested(1001, "1"), "无法解析（Exceeded stackLimit in readValue().）"},
        {"[1e400]", "无法解析（Line 1, Column 2: '1e400' is not a number.）"},
    };
    for (const auto& [text, problem] : cases) {
        SCOPED_TRACE(text.substr(0, 30));
        const Reading r = readFast(text);
        EXPECT_FALSE(r.parsed);
        EXPECT_EQ(r.problem, problem);
    }
}

}  // namespace
