// The written form of API replies and the reading of request members.
#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>

#include "shici_standalone.h"

namespace {

TEST(FormatReal, KeepsOneZeroAfterTheLastSignificantDigit) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.50"},
        {50.0, "50.0"},
        {0.0, "0.0"},
        {0.125, "0.1250"},
        {2.0 / 3.0, "0.6666666666666666"},
        {200.0 / 3.0, "66.66666666666667"},
        {75.0, "75.0"},
        {12.5, "12.50"},
        {1e20, "1.000000000000000e+20"},
        {1e-10, "1.000000000000000e-10"},  // exponent ends in 0: left as it is
        {-0.5, "-0.50"},
        {100.0, "100.0"},
    };
    // Values print with 16 significant digits. Trailing zeros after the point are cut down to one,
    // so 0.5 gives 0.50 and 50 gives 50.0, while exponent forms keep all their digits.
    for (const auto& c : cases) EXPECT_EQ(FormatReal(c.value), c.text) << c.value;
}

TEST(WriteJson, CompactSortedAndWithoutLineBreak) {
    Json::Value root(Json::objectValue);
    root["message"] = "";
    root["data"]["z"] = Json::Value(Json::arrayValue);
    root["data"]["a"] = Json::Value();
    root["data"]["list"].append(1);
    root["data"]["list"].append(-2);
    root["data"]["list"].append(true);
    root["data"]["list"].append(0.5);
    root["code"] = 0;
    // Members come out sorted by key at every level with no blanks. An empty array is [], an unset
    // member is null, and a real takes FormatReal's form, 0.50.
    EXPECT_EQ(WriteJson(root), R"({"code":0,"data":{"a":null,"list":[1,-2,true,0.50],"z":[]},"message":""})");
}

TEST(WriteJson, KeysInUnsignedByteOrder) {
    Json::Value root(Json::objectValue);
    for (const char* key : {"韵", "b", "B", "a", "_", "Z"}) root[key] = 1;
    // Keys compare as unsigned bytes: uppercase, then '_', then lowercase, and 韵 last because its
    // UTF-8 lead byte is above 0x7F.
    EXPECT_EQ(WriteJson(root), R"({"B":1,"Z":1,"_":1,"a":1,"b":1,"韵":1})");
}

TEST(WriteJson, StringEscapes) {
    const struct {
        std::string in;
        const char* out;
    } cases[] = {
        {"词林正韵 / 平水韵", "\"词林正韵 / 平水韵\""},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {"\x01\x1f\x7f", "\"\\u0001\\u001F\x7f\""},
        {std::string("before\0after", 12), R"("before")"},
    };
    for (const auto& c : cases) EXPECT_EQ(WriteJson(Json::Value(c.in)), c.out);

    Json::Value keyed(Json::objectValue);
    keyed["k\t"] = "v";
    // Keys are escaped in the same way as values.
    EXPECT_EQ(WriteJson(keyed), R"({"k\t":"v"})");
}

TEST(WriteJson, BytesThatAreNoUtf8CharacterBecomeReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        const char* what;
        std::string in;
        std::string out;  // between the quotation marks
    } cases[] = {
        {"four-byte character", "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
        {"stray bytes", "a\xFF\x80" "b", "a" + fffd + fffd + "b"},
        {"overlong forms", "\xC0\xAF\xE0\x80\xAF", fffd + fffd + fffd + fffd + fffd},
        {"surrogate", "\xED\xA0\x80天", fffd + fffd + fffd + "天"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"cut short at the end", "天\xE5\xA4", "天" + fffd + fffd},
        {"cut short before a quotation mark", "\xE5\"", fffd + "\\\""},
    };
    // Each byte that starts no character becomes U+FFFD before escaping. A cut-short lead byte
    // therefore leaves the quotation mark that follows it to be escaped as usual.
    for (const auto& c : cases) EXPECT_EQ(WriteJson(Json::Value(c.in)), "\"" + c.out + "\"") << c.what;
}

TEST(ParseRequestObject, OnlyAnObjectIsARequest) {
    Json::Value root;
    EXPECT_TRUE(ParseRequestObject(R"({"text":"x"})", root));
    EXPECT_TRUE(ParseRequestObject("// note\n{/* c */\"text\":\"x\"}", root));
    // Comments are accepted. An empty body, any top-level value that is not an object, or broken
    // JSON gives false.
    for (const char* body : {"", "[]", "5", "\"x\"", "null", "{", "{\"a\":}"})
        EXPECT_FALSE(ParseRequestObject(body, root)) << body;
}

TEST(ParseRequestObject, DeepNestingIsRefusedNotThrown) {
    std::string body = "{\"text\":" + std::string(5000, '[') + std::string(5000, ']') + "}";
    Json::Value root;
    // 5000 nested arrays give false instead of an exception leaving the parser.
    EXPECT_FALSE(ParseRequestObject(body, root));
}

// How each kind takes each JSON value: "-" marks a value counted as missing.
TEST(ReadMembers, ValueKinds) {
    const struct {
        const char* json;
        const char* text;
        const char* flag;
        const char* whole;
        const char* real;
    } cases[] = {
        {R"("5")", "5", "-", "-", "-"},
        {"true", "true", "1", "1", "1"},
        {"false", "false", "0", "0", "0"},
        {"null", "", "-", "0", "0"},
        {"7", "-", "-", "7", "7"},
        {"5.9", "-", "-", "5", "5.9"},
        {"-5.9", "-", "-", "-5", "-5.9"},
        {"2147483647", "-", "-", "2147483647", "2147483647"},
        {"-2147483648", "-", "-", "-2147483648", "-2147483648"},
        {"2147483648", "-", "-", "-", "2147483648"},
        {"1e12", "-", "-", "-", "1000000000000"},
        {"[]", "-", "-", "-", "-"},
        {"{}", "-", "-", "-", "-"},
    };
    // ReadText takes strings, writes booleans as true or false and null as "", but refuses
    // numbers. ReadFlag takes only booleans. ReadWholeNumber truncates toward zero, reads null as
    // 0, and refuses anything outside int32. ReadRealNumber takes numbers, booleans and null.
    for (const auto& c : cases) {
        Json::Value object;
        ASSERT_TRUE(ParseRequestObject(std::string("{\"k\":") + c.json + "}", object)) << c.json;
        // The result of ReadText is not checked, so a text left at "-" is what marks a member it
        // did not read.
        std::string text = "-";
        ReadText(object, "k", text);
        EXPECT_EQ(text, c.text) << c.json;
        bool flag = false;
        EXPECT_EQ(ReadFlag(object, "k", flag) ? (flag ? "1" : "0") : "-", std::string(c.flag)) << c.json;
        std::int32_t whole = 0;
        EXPECT_EQ(ReadWholeNumber(object, "k", whole) ? std::to_string(whole) : "-", c.whole) << c.json;
        double real = 0;
        if (ReadRealNumber(object, "k", real)) {
            std::ostringstream s;
            // Fifteen digits print 5.9 as it was written rather than its nearest double.
            s << std::setprecision(15) << real;
            EXPECT_EQ(s.str(), c.real) << c.json;
        } else {
            EXPECT_STREQ("-", c.real) << c.json;
        }
    }
}

TEST(ReadMembers, AbsentMemberLeavesTheDefault) {
    Json::Value object;
    ASSERT_TRUE(ParseRequestObject("{}", object));
    std::string text = "default";
    bool flag = true;
    std::int32_t whole = 30;
    double real = 1.5;
    // Each reader returns false for an absent key and leaves its argument untouched, so a caller's
    // preset value stands as the default.
    EXPECT_FALSE(ReadText(object, "k", text));
    EXPECT_FALSE(ReadFlag(object, "k", flag));
    EXPECT_FALSE(ReadWholeNumber(object, "k", whole));
    EXPECT_FALSE(ReadRealNumber(object, "k", real));
    EXPECT_EQ(text, "default");
    EXPECT_TRUE(flag);
    EXPECT_EQ(whole, 30);
    EXPECT_EQ(real, 1.5);
}

}  // namespace
