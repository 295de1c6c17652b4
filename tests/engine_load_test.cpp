// Loading a data folder: the fixture's content, the order and failure rules
// of the eleven files, and how JSON values of unexpected types are taken.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ci_engine_datafile.h"
#include "engine_test_support.h"
#include "sanitizer.h"

namespace {

using enginetest::DataDir;
using enginetest::fixtureDir;
using enginetest::groupsJson;

struct LoadOutcome {
    bool loaded = false;
    std::string console;
};

LoadOutcome loadCapturing(ci::Engine& engine, const std::string& dir) {
    testing::internal::CaptureStdout();
    LoadOutcome outcome;
    outcome.loaded = engine.load(dir);
    outcome.console = testing::internal::GetCapturedStdout();
    return outcome;
}

// ---- the fixture ----

TEST(LoadFixture, FillsEveryTableAndReportsTheShiFormats) {
    ci::Engine e;
    const LoadOutcome outcome = loadCapturing(e, fixtureDir("basic"));
    EXPECT_TRUE(outcome.loaded);
    EXPECT_EQ(outcome.console, "[engine] shi_formats: 1 formats\n");
    EXPECT_EQ(e.bodies.size(), 2u);
    EXPECT_EQ(e.names.size(), 2u);
    EXPECT_EQ(e.hanzi.size(), 10u);
    EXPECT_EQ(e.cilinGroups.size(), 33u);
    EXPECT_EQ(e.pingShuiGroups.size(), 106u);
    EXPECT_EQ(e.shiFormats.size(), 1u);
    EXPECT_EQ(e.fanJian.size(), 2u);
    EXPECT_EQ(e.fanQie.size(), 2u);
    EXPECT_EQ(e.fanToQie.size(), 2u);
    EXPECT_EQ(e.renameMap.size(), 1u);
    EXPECT_EQ(e.hanziFj.size(), 3u);
}

TEST(LoadFixture, BuildsBodiesWithTheirCharacterCount) {
    ci::Engine e;
    loadCapturing(e, fixtureDir("basic"));
    const ci::Body& b = e.bodies.at(0);
    EXPECT_EQ(b.title, "忆江南");
    EXPECT_EQ(b.subtitle, "单调二十七字");
    EXPECT_EQ(b.author, "白居易");
    EXPECT_EQ(b.sentenceNum, 5);
    ASSERT_EQ(b.sentences.size(), 5u);
    EXPECT_EQ(b.number, 27);
    EXPECT_EQ(b.sentences[1].text, "风景旧曾谙");
    EXPECT_EQ(b.sentences[1].rule, (std::vector<std::uint8_t>{4, 1, 1, 2, 2, 2}));
    EXPECT_EQ(b.sentences[2].tip, "对仗");
    ASSERT_EQ(b.yunGroups.size(), 1u);
    EXPECT_EQ(b.yunGroups[0].tone, "平韵");
    EXPECT_EQ(b.yunGroups[0].feet, (std::vector<std::int32_t>{2, 4, 5}));
    EXPECT_EQ(e.bodies.at(1).number, 16);

    ASSERT_EQ(e.names.at(0).aliases.size(), 1u);
    EXPECT_EQ(e.names[0].aliases[0].other, "江南好");
}

TEST(LoadFixture, GivesRhymeGroupsTheirNamesByIndex) {
    ci::Engine e;
    loadCapturing(e, fixtureDir("basic"));
    struct Case {
        std::size_t index;
        const char* folder;
        const char* label;
        std::int32_t bu;
        bool ru;
    };
    const Case cases[] = {
        {0, "第一部", "平声：一东二冬", 1, false},
        {1, "第一部", "仄声：上声一董二肿、去声一送二宋", 1, false},
        {23, "第十二部", "仄声：上声二十五有 去声二十六宥", 12, false},
        {27, "第十四部", "仄声：上声二十七感二十八俭二十九豏 去声二十八勘二十九艳三十陷", 14, false},
        {28, "第十五部", "入声：一屋二沃", 15, true},
        {32, "第十九部", "入声：十五合十七洽", 19, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const ci::YunGroup& g = e.cilinGroups.at(c.index);
        EXPECT_EQ(g.folder, c.folder);
        EXPECT_EQ(g.label, c.label);
        EXPECT_EQ(g.bu, c.bu);
        EXPECT_EQ(g.ru, c.ru);
    }
    EXPECT_EQ(e.cilinGroups[0].simplified, "东 同 童[僮] 风 红");  // stored raw

    const std::pair<std::size_t, const char*> psNames[] = {
        {0, "一东"}, {14, "十五删"}, {15, "一先"}, {30, "一董"}, {59, "一送"}, {89, "一屋"}, {104, "十六枼"}, {105, "十七洽"},
    };
    for (const auto& [index, name] : psNames) EXPECT_EQ(e.pingShuiGroups.at(index).name, name) << index;
}

TEST(LoadFixture, StoresShiPatternsAndFanqieBytes) {
    ci::Engine e;
    loadCapturing(e, fixtureDir("basic"));
    const ci::ShiFormat& f = e.shiFormats.at(0);
    EXPECT_EQ(f.yan, 5);
    EXPECT_EQ(f.lines, 4);
    EXPECT_EQ(f.pattern.at(0), (std::vector<std::int32_t>{0, 1, 2, 2, 1}));  // null is free: 0
    EXPECT_EQ(f.yun, (std::vector<std::int32_t>{0, 2, 0, 2}));
    EXPECT_EQ(e.fanQie.at(0).soundLevel, 'a');
    EXPECT_EQ(e.fanQie.at(1).fanqie, "巨救切");
    EXPECT_EQ(e.fanToQie.at(1).zitouId, 20);
}

// ---- where the files are found ----

TEST(LoadPaths, JoinsTheFolderWithOneSlash) {
    for (const std::string& dir : {fixtureDir("basic"), fixtureDir("basic") + "/"}) {
        ci::Engine e;
        EXPECT_TRUE(loadCapturing(e, dir).loaded) << dir;
    }
}

TEST(LoadPaths, EmptyFolderMeansTheCurrentDirectory) {
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(fixtureDir("basic"));
    ci::Engine e;
    const bool loaded = loadCapturing(e, "").loaded;
    std::filesystem::current_path(previous);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(e.bodies.size(), 2u);
}

// ---- failures of the required files ----

// Which tables hold rows after a load: bodies, names, hanzi, 词林正韵,
// then the seven optional tables.
std::vector<bool> filledTables(const ci::Engine& e) {
    return {!e.bodies.empty(),         !e.names.empty(),      !e.hanzi.empty(),   !e.cilinGroups.empty(),
            !e.shiFormats.empty(),     !e.pingShuiGroups.empty(), !e.fanJian.empty(), !e.fanQie.empty(),
            !e.fanToQie.empty(),       !e.renameMap.empty(),  !e.hanziFj.empty()};
}

TEST(LoadFailure, RequiredFileMissingStopsTheLoadThere) {
    struct Case {
        const char* file;
        std::vector<bool> filled;
    };
    const std::vector<bool> none(11, false);
    const Case cases[] = {
        {"cipai.json", none},
        {"cinames.json", {true, false, false, false, false, false, false, false, false, false, false}},
        {"hanzi.json", {true, true, false, false, false, false, false, false, false, false, false}},
        {"yun_cilin.json", {true, true, true, false, false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        DataDir dir("basic");
        dir.remove(c.file);
        ci::Engine e;
        const LoadOutcome outcome = loadCapturing(e, dir.path());
        EXPECT_FALSE(outcome.loaded);
        EXPECT_EQ(outcome.console, "");
        EXPECT_EQ(filledTables(e), c.filled);
    }
}

TEST(LoadFailure, RequiredFileThatDoesNotParseCountsAsMissing) {
    const std::string unparsable[] = {
        "",                                           // empty file
        "{\"names\": [",                              // cut short
        "names",                                      // not JSON
        "{\"names\": " + std::string(5000, '['),       // nested deeper than the reader goes
    };
    for (const std::string& text : unparsable) {
        SCOPED_TRACE(text.substr(0, 40));
        DataDir dir("basic");
        dir.write("cinames.json", text);
        ci::Engine e;
        EXPECT_FALSE(loadCapturing(e, dir.path()).loaded);
        EXPECT_TRUE(e.names.empty());
        EXPECT_TRUE(e.hanzi.empty());
    }
}

TEST(LoadFailure, TablesAfterTheFailingFileKeepWhatTheyHeld) {
    ci::Engine e;
    ASSERT_TRUE(loadCapturing(e, fixtureDir("basic")).loaded);
    DataDir dir("basic");
    dir.write("cipai.json", R"({"bodies": [{"title": "新"}]})");
    dir.remove("hanzi.json");
    EXPECT_FALSE(loadCapturing(e, dir.path()).loaded);
    ASSERT_EQ(e.bodies.size(), 1u);
    EXPECT_EQ(e.bodies[0].title, "新");      // read before the failure: replaced
    EXPECT_EQ(e.names.size(), 2u);           // read again, same content
    EXPECT_EQ(e.hanzi.size(), 10u);          // the failing file: as before
    EXPECT_EQ(e.cilinGroups.size(), 33u);    // after it: as before
    EXPECT_EQ(e.hanziFj.size(), 3u);
}

TEST(LoadFailure, NoBodiesFailsButLoadsEverythingElse) {
    for (const char* cipai : {"{}", R"({"bodies": []})", R"({"bodies": {"a": {}}})", "[1]"}) {
        SCOPED_TRACE(cipai);
        DataDir dir("basic");
        dir.write("cipai.json", cipai);
        ci::Engine e;
        const LoadOutcome outcome = loadCapturing(e, dir.path());
        EXPECT_FALSE(outcome.loaded);
        EXPECT_EQ(outcome.console, "[engine] shi_formats: 1 formats\n");
        std::vector<bool> expected(11, true);
        expected[0] = false;
        EXPECT_EQ(filledTables(e), expected);
    }
}

// ---- the optional files ----

TEST(LoadOptional, MissingOptionalFilesAreSkippedSilently) {
    DataDir dir;
    dir.writeRequired();
    ci::Engine e;
    const LoadOutcome outcome = loadCapturing(e, dir.path());
    EXPECT_TRUE(outcome.loaded);
    EXPECT_EQ(outcome.console, "");
    EXPECT_EQ(filledTables(e), (std::vector<bool>{true, false, false, false, false, false, false, false, false,
                                                  false, false}));
}

TEST(LoadOptional, FailedOptionalFileKeepsItsTableButTheReadingChainIsCleared) {
    ci::Engine e;
    ASSERT_TRUE(loadCapturing(e, fixtureDir("basic")).loaded);
    DataDir dir("basic");
    for (const char* file : {"shi_formats.json", "yun_pingshui.json", "fanjian.json", "fanqie.json"}) {
        dir.write(file, "{");
    }
    for (const char* file : {"fantoqie.json", "renamemap.json", "hanzifj.json"}) dir.remove(file);
    const LoadOutcome outcome = loadCapturing(e, dir.path());
    EXPECT_TRUE(outcome.loaded);
    EXPECT_EQ(outcome.console, "");
    EXPECT_EQ(e.shiFormats.size(), 1u);
    EXPECT_EQ(e.pingShuiGroups.size(), 106u);
    EXPECT_EQ(filledTables(e), (std::vector<bool>{true, true, true, true, true, true, false, false, false,
                                                  false, false}));
}

// ---- damaged data says so ----

TEST(LoadWarnings, SoundDataHasNone) {
    ci::Engine e;
    loadCapturing(e, fixtureDir("basic"));
    EXPECT_EQ(e.loadWarnings, std::vector<std::string>{});
}

TEST(LoadWarnings, EachDamagedFileIsNamedWithWhatWillNotWork) {
    const struct {
        const char* file;
        std::string text;  // empty: the file is removed
        const char* warning;
    } cases[] = {
        {"cinames.json", "{\n  \"names\": [\n", "/cinames.json 无法解析（Line 3, Column 1: "},
        {"cinames.json", "", "/cinames.json 无法读取（文件不存在或打不开）：数据无法加载"},
        {"cinames.json", R"({"names": {"title": "x"}})", "/cinames.json 中没有词牌名：按词牌名查找和校验都找不到词牌"},
        {"cipai.json", R"({"bodies": 1})", "/cipai.json 中没有词牌的体：数据无法加载"},
        {"hanzi.json", "[]", "/hanzi.json 中没有字的读音：字的平仄多半查不到"},
        {"yun_cilin.json", groupsJson({}, 32), "/yun_cilin.json 有 32 个韵部，应为 33 个：词林正韵的查韵和押韵判断都不可靠"},
        {"shi_formats.json", "", "/shi_formats.json 无法读取（文件不存在或打不开）：律诗检查不可用"},
        {"shi_formats.json", R"({"formats": []})", "/shi_formats.json 中没有律诗格式：律诗检查不可用"},
        {"yun_pingshui.json", "{\"groups\": [}", "/yun_pingshui.json 无法解析（Line 1, Column 13: "},
        {"yun_pingshui.json", groupsJson({}, 33), "/yun_pingshui.json 有 33 个韵部，应为 106 个：平水韵的查韵和押韵判断都不可靠"},
        {"fanqie.json", "{\"items\": 1,}", "/fanqie.json 无法解析（Line 1, Column 13: Missing '}' or object member name）：中古音读音查不全"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.text.substr(0, 30));
        DataDir dir("basic");
        if (c.text.empty()) {
            dir.remove(c.file);
        } else {
            dir.write(c.file, c.text);
        }
        ci::Engine e;
        loadCapturing(e, dir.path());
        ASSERT_FALSE(e.loadWarnings.empty());
        EXPECT_EQ(e.loadWarnings.back().find(dir.path() + c.warning), 0u) << e.loadWarnings.back();
    }
}

TEST(LoadWarnings, ByteOrderMarkIsSkippedAndAMissingReadingChainIsSound) {
    DataDir dir("basic");
    dir.write("cinames.json", "\xEF\xBB\xBF{\"names\": [{\"title\": \"忆江南\"}]}");
    for (const char* file : {"fanjian.json", "fanqie.json", "fantoqie.json", "renamemap.json", "hanzifj.json"})
        dir.remove(file);
    ci::Engine e;
    EXPECT_TRUE(loadCapturing(e, dir.path()).loaded);
    EXPECT_EQ(e.names.size(), 1u);
    EXPECT_EQ(e.loadWarnings, std::vector<std::string>{});
}

TEST(LoadOptional, ShiFormatsLineCountsTheFormatsNowLoaded) {
    struct Case {
        const char* file;
        const char* line;
    };
    const Case cases[] = {
        {R"({"formats": [{}, {}, {}]})", "[engine] shi_formats: 3 formats\n"},
        {R"({"other": 1})", "[engine] shi_formats: 0 formats\n"},
        {R"({"formats": {"a": {}}})", "[engine] shi_formats: 0 formats\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ci::Engine e;
        loadCapturing(e, fixtureDir("basic"));
        DataDir dir("basic");
        dir.write("shi_formats.json", c.file);
        EXPECT_EQ(loadCapturing(e, dir.path()).console, c.line);
    }
}

TEST(LoadOptional, ItemsMayBeAListOrAnObjectInNameOrder) {
    DataDir dir;
    dir.writeRequired();
    dir.write("fanjian.json", R"({"items": {"b": {"jianti": "乙"}, "a": {"jianti": "甲"}, "B": {"jianti": "丙"}}})");
    dir.write("renamemap.json", R"({"items": [{"chr": "乙"}, {"chr": "甲"}]})");
    ci::Engine e;
    ASSERT_TRUE(loadCapturing(e, dir.path()).loaded);
    ASSERT_EQ(e.fanJian.size(), 3u);
    EXPECT_EQ(e.fanJian[0].jianti, "丙");  // "B" sorts before "a" and "b"
    EXPECT_EQ(e.fanJian[1].jianti, "甲");
    EXPECT_EQ(e.fanJian[2].jianti, "乙");
    ASSERT_EQ(e.renameMap.size(), 2u);
    EXPECT_EQ(e.renameMap[0].chr, "乙");
}

TEST(LoadOptional, ItemsOfAnotherKindAddNoRows) {
    for (const char* file : {"{}", R"({"items": null})", R"({"items": 3})", R"({"items": "abc"})", "[]"}) {
        SCOPED_TRACE(file);
        DataDir dir("basic");
        dir.write("fanqie.json", file);
        ci::Engine e;
        EXPECT_TRUE(loadCapturing(e, dir.path()).loaded);
        EXPECT_TRUE(e.fanQie.empty());
        EXPECT_EQ(e.fanToQie.size(), 2u);  // the files after it still load
    }
}

TEST(LoadOptional, OnlyAListCountsForHanziAndTheRhymeBooks) {
    DataDir dir;
    dir.writeRequired();
    dir.write("hanzi.json", R"({"items": {"a": {"char": "甲"}}})");
    dir.write("yun_pingshui.json", R"({"groups": {"a": {}}})");
    ci::Engine e;
    EXPECT_TRUE(loadCapturing(e, dir.path()).loaded);
    EXPECT_TRUE(e.hanzi.empty());
    EXPECT_TRUE(e.pingShuiGroups.empty());
}

TEST(LoadRhymeBooks, TakesAtMost33CilinGroupsAndEveryPingShuiGroup) {
    struct Case {
        int cilinInFile;
        std::size_t cilinLoaded;
    };
    for (const Case& c : {Case{35, 33}, Case{33, 33}, Case{5, 5}, Case{0, 0}}) {
        SCOPED_TRACE(c.cilinInFile);
        DataDir dir;
        dir.writeRequired();
        dir.write("yun_cilin.json", groupsJson({}, c.cilinInFile));
        dir.write("yun_pingshui.json", groupsJson({}, 108));
        ci::Engine e;
        EXPECT_TRUE(loadCapturing(e, dir.path()).loaded);
        EXPECT_EQ(e.cilinGroups.size(), c.cilinLoaded);
        ASSERT_EQ(e.pingShuiGroups.size(), 108u);
        EXPECT_EQ(e.pingShuiGroups[105].name, "十七洽");
        EXPECT_EQ(e.pingShuiGroups[106].name, "");
        EXPECT_EQ(e.pingShuiGroups[107].name, "");
    }
}

// ---- taking values by kind ----

// Loads a cipai.json holding one body built around `value` and returns the
// field that `pick` reads from the loaded body.
template <typename Field>
Field loadedBodyField(const std::string& bodyJson, std::function<Field(const ci::Body&)> pick) {
    DataDir dir;
    dir.writeRequired();
    dir.write("cipai.json", R"({"bodies": [)" + bodyJson + "]}");
    ci::Engine e;
    loadCapturing(e, dir.path());
    EXPECT_EQ(e.bodies.size(), 1u);
    return e.bodies.empty() ? Field{} : pick(e.bodies[0]);
}

TEST(LoadValues, TextTakesStringsAndFlagsOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {R"("浣溪沙")", "浣溪沙"}, {R"("a\"b\u4e00")", "a\"b一"}, {"true", "true"}, {"false", "false"},
        {"null", ""},           {"5", ""},                       {"1.5", ""},      {"[\"a\"]", ""},
        {"{\"a\": 1}", ""},
    };
    for (const auto& [json, expected] : cases) {
        EXPECT_EQ(loadedBodyField<std::string>(std::string(R"({"title": )") + json + "}",
                                               [](const ci::Body& b) { return b.title; }),
                  expected)
            << json;
    }
    EXPECT_EQ(loadedBodyField<std::string>(R"({"subtitle": "x"})", [](const ci::Body& b) { return b.title; }), "");
}

TEST(LoadValues, IntegerTakesNumbersInRangeAndFlags) {
    const std::pair<const char*, std::int32_t> cases[] = {
        {"7", 7},          {"-3", -3},       {"4.9", 4},        {"-4.9", -4},           {"true", 1},
        {"false", 0},      {"null", 0},      {"\"7\"", 0},      {"[7]", 0},             {"{}", 0},
        {"2147483647", 2147483647},          {"-2147483648", -2147483647 - 1},          {"2147483648", 0},
        {"-2147483649", 0},                  {"1e10", 0},       {"18446744073709551615", 0},
    };
    for (const auto& [json, expected] : cases) {
        EXPECT_EQ(loadedBodyField<std::int32_t>(std::string(R"({"sentenceNum": )") + json + "}",
                                                [](const ci::Body& b) { return b.sentenceNum; }),
                  expected)
            << json;
    }
}

TEST(LoadValues, BytesKeepTheLowEightBitsOfTheInteger) {
    const auto rule = loadedBodyField<std::vector<std::uint8_t>>(
        R"({"sentences": [{"rule": [1, 258, -1, 2.7, true, null, "3", 4294967296]}]})",
        [](const ci::Body& b) { return b.sentences.at(0).rule; });
    EXPECT_EQ(rule, (std::vector<std::uint8_t>{1, 2, 255, 2, 1, 0, 0, 0}));

    DataDir dir;
    dir.writeRequired();
    dir.write("hanzi.json", R"({"items": [{"char": "甲", "level": 258}, {"char": "乙", "level": "1"}]})");
    ci::Engine e;
    loadCapturing(e, dir.path());
    ASSERT_EQ(e.hanzi.size(), 2u);
    EXPECT_EQ(e.hanzi[0].level, 2);
    EXPECT_EQ(e.hanzi[1].level, 0);
}

TEST(LoadValues, FanqieKeepsTheFirstByteOfItsCodes) {
    DataDir dir;
    dir.writeRequired();
    dir.write("fanqie.json", R"({"items": [
        {"soundLevel": "", "level": "b", "kaihe": null},
        {"soundLevel": "abc", "level": 5, "kaihe": true}]})");
    ci::Engine e;
    loadCapturing(e, dir.path());
    ASSERT_EQ(e.fanQie.size(), 2u);
    EXPECT_EQ(e.fanQie[0].soundLevel, 0);
    EXPECT_EQ(e.fanQie[0].kaihe, 0);  // missing and null alike
    EXPECT_EQ(e.fanQie[0].level, 'b');
    EXPECT_EQ(e.fanQie[1].soundLevel, 'a');
    EXPECT_EQ(e.fanQie[1].level, 0);   // a number is not a text
    EXPECT_EQ(e.fanQie[1].kaihe, 't');  // true reads as the text "true"
}

TEST(LoadValues, RecordOfAnotherKindIsStillAppendedEmpty) {
    DataDir dir;
    dir.writeRequired();
    dir.write("cipai.json", R"({"bodies": ["text", null, {"title": "t", "sentences": [3, {"num": 2}]}]})");
    ci::Engine e;
    EXPECT_TRUE(loadCapturing(e, dir.path()).loaded);
    ASSERT_EQ(e.bodies.size(), 3u);
    EXPECT_EQ(e.bodies[0].title, "");
    EXPECT_EQ(e.bodies[0].number, 0);
    EXPECT_TRUE(e.bodies[1].sentences.empty());
    ASSERT_EQ(e.bodies[2].sentences.size(), 2u);
    EXPECT_EQ(e.bodies[2].sentences[0].num, 0);
    EXPECT_EQ(e.bodies[2].number, 2);
}

TEST(LoadValues, CharacterCountWrapsInsteadOfOverflowing) {
    const auto number = loadedBodyField<std::int32_t>(R"({"sentences": [{"num": 2147483647}, {"num": 1}]})",
                                                      [](const ci::Body& b) { return b.number; });
    EXPECT_EQ(number, -2147483647 - 1);
}

TEST(LoadValues, ListsOfAnotherKindHaveNoElements) {
    const auto sentences = loadedBodyField<std::size_t>(R"({"sentences": {"a": {"num": 1}}, "yunGroups": 5})",
                                                        [](const ci::Body& b) {
                                                            return b.sentences.size() + b.yunGroups.size();
                                                        });
    EXPECT_EQ(sentences, 0u);
}


// ---- damaged values are named per field ----

namespace damage {

struct Case {
    const char* file;
    std::string text;
    const char* warning;  // after the folder
};

// One body, sound but for the fields given.
std::string body(const std::string& fields) {
    return R"({"bodies": [{"title": "忆江南", "sentences": [{"num": 2, "rule": [1, 2]}])" + fields + "}]}";
}

const Case kCases[] = {
    {"cipai.json", R"({"bodies": [{"sentences": [{"num": 2, "rule": ["1", "2"]}]}]})",
     "/cipai.json bodies[].sentences[].rule[] 有 2 处不是 0 到 8 之间的整数，已略过：这些值所在的体校验不准"},
    {"cipai.json", R"({"bodies": [{"sentences": [{"num": 3, "rule": [1, 9, -1, 258]}]}]})",
     "/cipai.json bodies[].sentences[].rule[] 有 3 处不是 0 到 8 之间的整数：这些值所在的体校验不准"},
    {"cipai.json", body(R"(, "title": 5)"), "/cipai.json bodies[].title 有 1 处不是文本，已略过：这些值所在的体校验不准"},
    {"cipai.json", body(R"(, "author": true)"), "/cipai.json bodies[].author 有 1 处不是文本：这些值所在的体校验不准"},
    {"cipai.json", body(R"(, "subtitle": ["单调"])"), "/cipai.json bodies[].subtitle 有 1 处不是文本，已略过：这些值所在的体校验不准"},
    {"cipai.json", R"({"bodies": [{"sentences": {"a": {"num": 1}}}]})",
     "/cipai.json bodies[].sentences 有 1 处不是列表，已略过：这些值所在的体校验不准"},
    {"cipai.json", body(R"(, "sentenceNum": "5")"), "/cipai.json bodies[].sentenceNum 有 1 处不是不小于 0 的整数，已略过：这些值所在的体校验不准"},
    {"cipai.json", body(R"(, "sentenceNum": -1)"), "/cipai.json bodies[].sentenceNum 有 1 处不是不小于 0 的整数：这些值所在的体校验不准"},
    {"cipai.json", R"({"bodies": [{"sentences": [{"num": 4.5}, {"num": 1e10}, {"num": true}]}]})",
     "/cipai.json bodies[].sentences[].num 有 2 处不是不小于 0 的整数：这些值所在的体校验不准"},
    {"cipai.json", R"({"bodies": [{"sentences": [{"num": 1e10}]}]})",
     "/cipai.json bodies[].sentences[].num 有 1 处不是不小于 0 的整数，已略过：这些值所在的体校验不准"},
    {"cipai.json", R"({"bodies": [{"sentences": [7, {"num": 1}]}]})",
     "/cipai.json bodies[].sentences[] 有 1 处不是对象，已略过：这些值所在的体校验不准"},
    {"cipai.json", R"({"bodies": ["忆江南", {"title": "t"}]})", "/cipai.json bodies[] 有 1 处不是对象，已略过：这些值所在的体校验不准"},
    {"cipai.json", body(R"(, "yunGroups": [{"tone": 2, "feet": [2]}])"),
     "/cipai.json bodies[].yunGroups[].tone 有 1 处不是文本，已略过：这些值所在的体校验不准"},
    {"cipai.json", body(R"(, "yunGroups": [{"tone": "平韵", "feet": [0, 2, "2"]}])"),
     "/cipai.json bodies[].yunGroups[].feet[] 有 1 处不是不小于 1 的整数：这些值所在的体校验不准"},
    {"cipai.json", body(R"(, "yunGroups": {"no": 1})"), "/cipai.json bodies[].yunGroups 有 1 处不是列表，已略过：这些值所在的体校验不准"},
    {"cinames.json", R"({"names": [{"title": "忆江南", "aliases": "望江南"}]})",
     "/cinames.json names[].aliases 有 1 处不是列表，已略过：这些词牌名查不到"},
    {"cinames.json", R"({"names": [{"title": "忆江南", "aliases": [{"title": 1}, {"other": {}}]}]})",
     "/cinames.json names[].aliases[].other 有 1 处不是文本，已略过：这些词牌名查不到"},
    {"hanzi.json", R"({"items": [{"char": "东", "level": "1"}, {"char": "风", "level": "1"}, {"char": "一", "level": 1}]})",
     "/hanzi.json items[].level 有 2 处不是 0 到 5 之间的整数，已略过：这些字的今音平仄不准"},
    {"hanzi.json", R"({"items": [{"char": "东", "level": 9}]})",
     "/hanzi.json items[].level 有 1 处不是 0 到 5 之间的整数：这些字的今音平仄不准"},
    {"hanzi.json", R"({"items": [{"char": ["东"], "level": 1}]})",
     "/hanzi.json items[].char 有 1 处不是文本，已略过：这些字的今音平仄不准"},
    {"yun_cilin.json", R"({"groups": [{"simplified": 1}]})",
     "/yun_cilin.json groups[].simplified 有 1 处不是文本，已略过：词林正韵的查韵和押韵判断都不可靠"},
    {"shi_formats.json", R"({"formats": [{"yan": 5, "lines": 4, "pattern": [{"0": 1}]}]})",
     "/shi_formats.json formats[].pattern[] 有 1 处不是列表，已略过：律诗检查不可靠"},
    {"shi_formats.json", R"({"formats": [{"yan": 5, "lines": 4, "pattern": [[1, null, 3, 2]]}]})",
     "/shi_formats.json formats[].pattern[][] 有 1 处不是 0 到 2 之间的整数：律诗检查不可靠"},
    {"shi_formats.json", R"({"formats": [{"yan": "5", "lines": 4}]})",
     "/shi_formats.json formats[].yan 有 1 处不是不小于 0 的整数，已略过：律诗检查不可靠"},
    {"shi_formats.json", R"({"formats": [{"yan": 5, "lines": 4, "yun": ["2", 2, 0]}]})",
     "/shi_formats.json formats[].yun[] 有 1 处不是 0 到 2 之间的整数，已略过：律诗检查不可靠"},
    {"yun_pingshui.json", R"({"groups": [{"traditional": {"a": "東"}}]})",
     "/yun_pingshui.json groups[].traditional 有 1 处不是文本，已略过：平水韵的查韵和押韵判断都不可靠"},
    {"fanqie.json", R"({"items": [{"id": "1", "soundLevel": "a"}]})", "/fanqie.json items[].id 有 1 处不是整数，已略过：中古音读音查不全"},
    {"fanqie.json", R"({"items": [{"id": 1, "soundLevel": 1}]})", "/fanqie.json items[].soundLevel 有 1 处不是文本，已略过：中古音读音查不全"},
    {"fantoqie.json", R"({"items": [{"zitou": "東", "fanqieId": 1.5}]})", "/fantoqie.json items[].fanqieId 有 1 处不是整数：中古音读音查不全"},
    {"hanzifj.json", R"({"items": [{"char": "東", "zitouId": "10"}]})", "/hanzifj.json items[].zitouId 有 1 处不是整数，已略过：中古音读音查不全"},
    {"hanzifj.json", R"({"items": 10})", "/hanzifj.json items 有 1 处不是列表或对象，已略过：中古音读音查不全"},
    {"renamemap.json", R"({"items": {"a": "x", "b": {"chr": "乙"}}})", "/renamemap.json items[] 有 1 处不是对象，已略过：中古音读音查不全"},
    {"fanjian.json", R"([{"jianti": "东"}])", "/fanjian.json 顶层 有 1 处不是对象，已略过：中古音读音查不全"},
};

}  // namespace damage

TEST(LoadDamage, EachFieldOfTheWrongKindOrRangeIsNamedWithItsCount) {
    for (const damage::Case& c : damage::kCases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.text);
        DataDir dir("basic");
        dir.write(c.file, c.text);
        ci::Engine e;
        loadCapturing(e, dir.path());
        const std::string expected = dir.path() + c.warning;
        EXPECT_NE(std::find(e.loadWarnings.begin(), e.loadWarnings.end(), expected), e.loadWarnings.end())
            << "expected: " << expected << "\nfirst warning: " << (e.loadWarnings.empty() ? "" : e.loadWarnings[0]);
    }
}

TEST(LoadDamage, TheSoundValuesOfADamagedFileLoad) {
    DataDir dir("basic");
    dir.write("cipai.json", R"({"bodies": [
        {"title": 5, "sentences": [{"num": 2, "text": "江南", "rule": ["1", 2]}]},
        {"title": "十六字令", "sentences": [{"num": 1, "rule": [2, 2]}]}]})");
    ci::Engine e;
    EXPECT_TRUE(loadCapturing(e, dir.path()).loaded);
    ASSERT_EQ(e.bodies.size(), 2u);
    EXPECT_EQ(e.bodies[0].title, "");
    EXPECT_EQ(e.bodies[0].sentences.at(0).text, "江南");
    EXPECT_EQ(e.bodies[0].sentences.at(0).rule, (std::vector<std::uint8_t>{0, 2}));
    EXPECT_EQ(e.bodies[1].title, "十六字令");
    EXPECT_EQ(e.bodies[1].number, 1);
    EXPECT_EQ(e.loadWarnings.size(), 2u);  // the title and the rule code
}

TEST(LoadDamage, RepeatedMembersCountTheLastAsJsoncppDoes) {
    DataDir dir;
    dir.writeRequired();
    dir.write("cipai.json", R"({"bodies": [{"title": "a", "title": "忆江南"}], "bodies": [{"title": "十六字令"}]})");
    dir.write("fanjian.json", R"({"items": {"b": {"jianti": "乙"}, "a": {"jianti": "甲"}, "b": {"jianti": "丙"}}})");
    ci::Engine e;
    ASSERT_TRUE(loadCapturing(e, dir.path()).loaded);
    ASSERT_EQ(e.bodies.size(), 1u);
    EXPECT_EQ(e.bodies[0].title, "十六字令");
    ASSERT_EQ(e.fanJian.size(), 2u);
    EXPECT_EQ(e.fanJian[0].jianti, "甲");
    EXPECT_EQ(e.fanJian[1].jianti, "丙");
}

// ---- files too large, memory too short ----

TEST(LoadLimits, AFileOverTheLimitIsRefusedUnread) {
    // Sparse: the size is there, the bytes are never written, and a read of
    // them would take seconds and a quarter of a gigabyte.
    for (const char* file : {"cipai.json", "fanqie.json"}) {
        SCOPED_TRACE(file);
        DataDir dir("basic");
        ASSERT_EQ(truncate((dir.path() + "/" + file).c_str(), static_cast<off_t>(ci::kMaxDataFileBytes) + 1), 0);
        ci::Engine e;
        const bool loaded = loadCapturing(e, dir.path()).loaded;
        const bool required = std::string(file) == "cipai.json";
        EXPECT_EQ(loaded, !required);
        ASSERT_FALSE(e.loadWarnings.empty());
        EXPECT_EQ(e.loadWarnings[0], dir.path() + "/" + file + " 大于 256 MB，不予读取：" +
                                         (required ? "数据无法加载" : "中古音读音查不全"));
    }
}

// The address space of a sanitized build is laid out otherwise.
#if !defined(QORV_ADDRESS_SANITIZER)
TEST(LoadLimits, RunningOutOfMemoryFailsTheFileByName) {
    // In a child whose address space allows less than the file needs: the
    // load says which file, returns and the child ends normally.
    DataDir dir("basic");
    const std::string big = R"({"items": [{"char": ")" + std::string(40 << 20, 'a') + R"("}]})";
    dir.write("hanzi.json", big);
    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::ifstream status("/proc/self/status");
        std::uint64_t sizeKiB = 0;
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmSize:", 0) == 0) sizeKiB = std::stoull(line.substr(7));
        }
        const rlimit limit{(sizeKiB << 10) + (16u << 20), (sizeKiB << 10) + (16u << 20)};
        setrlimit(RLIMIT_AS, &limit);
        try {
            ci::Engine e;
            const bool loaded = e.load(dir.path());
            const std::string expected = dir.path() + "/hanzi.json 内存不足，无法读取：数据无法加载";
            const bool named = !e.loadWarnings.empty() && e.loadWarnings.back() == expected;
            _exit(!loaded && named ? 0 : 1);
        } catch (...) {
            _exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not named, 2: an exception left the load";
}
#endif

// ---- characters sharing one head ----

TEST(LoadReadingChain, ManyCharactersOfOneHeadShareItsReadings) {
    // Every character of the head reads as the head's spellings, level and
    // oblique, unless it has spellings of its own.
    const int characters = 20000;
    std::string rows;
    for (int i = 0; i < characters; ++i) rows += "{\"char\": \"c" + std::to_string(i) + "\", \"zitouId\": 7},";
    DataDir dir;
    dir.writeRequired();
    dir.write("hanzifj.json", "{\"items\": [" + rows + "{\"char\": \"own\", \"zitouId\": 7}]}");
    dir.write("fantoqie.json", R"({"items": [{"zitou": "c5", "fanqieId": 1}, {"zitou": "c19999", "fanqieId": 2},
                                              {"zitou": "own", "fanqieId": 2}]})");
    dir.write("fanqie.json", R"({"items": [{"id": 1, "soundLevel": "a"}, {"id": 2, "soundLevel": "c"}]})");
    ci::Engine e;
    ASSERT_TRUE(loadCapturing(e, dir.path()).loaded);
    ASSERT_EQ(e.hanziFj.size(), static_cast<std::size_t>(characters) + 1);
    EXPECT_EQ(e.zhongGuYun("c0"), "F ");
    EXPECT_EQ(e.zhongGuYun("c12345"), "F ");
    EXPECT_EQ(e.zhongGuYun("c5"), "P ");   // its own spelling
    EXPECT_EQ(e.zhongGuYun("own"), "Z ");  // its own spelling
    EXPECT_EQ(e.zhongGuYun("other"), "");
}

}  // namespace
