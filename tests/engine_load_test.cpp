// Loading a data folder: the fixture's content, the order and failure rules
// of the eleven files, and how JSON values of unexpected types are taken.
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine_test_support.h"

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

}  // namespace
