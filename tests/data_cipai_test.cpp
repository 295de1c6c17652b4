// The bundled tune bodies against well-known poems: each must pass its own
// tune with a high credit, and the tune of a famous text must be named.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "ci_engine.h"
#include "ci_engine_internal.h"

namespace {

// The tune bodies need the rhyme books and readings of the same folder.
bool bundledDataComplete() {
    for (const char* file : {"cipai.json", "cinames.json", "hanzi.json", "yun_cilin.json"}) {
        if (!std::filesystem::exists(std::string(QORV_DATA_DIR) + "/" + file)) return false;
    }
    return true;
}

class BundledTunes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (bundledDataComplete()) loaded_ = engine_.load(QORV_DATA_DIR);
    }
    void SetUp() override {
        if (!bundledDataComplete()) GTEST_SKIP() << "the bundled data folder lacks the rhyme books";
        ASSERT_TRUE(loaded_);
    }
    static ci::Engine engine_;
    static bool loaded_;
};

ci::Engine BundledTunes::engine_;
bool BundledTunes::loaded_ = false;

const char* const kMingyue =
    "明月几时有？把酒问青天。不知天上宫阙，今夕是何年。我欲乘风归去，又恐琼楼玉宇，高处不胜寒。"
    "起舞弄清影，何似在人间。转朱阁，低绮户，照无眠。不应有恨，何事长向别时圆？"
    "人有悲欢离合，月有阴晴圆缺，此事古难全。但愿人长久，千里共婵娟。";

struct FamousPoem {
    const char* tune;
    const char* text;
};

const FamousPoem kFamous[] = {
    {"念奴娇",
     "大江东去，浪淘尽，千古风流人物。故垒西边，人道是，三国周郎赤壁。乱石穿空，惊涛拍岸，卷起千堆雪。"
     "江山如画，一时多少豪杰。遥想公瑾当年，小乔初嫁了，雄姿英发。羽扇纶巾，谈笑间，樯橹灰飞烟灭。"
     "故国神游，多情应笑我，早生华发。人生如梦，一尊还酹江月。"},
    {"声声慢",
     "寻寻觅觅，冷冷清清，凄凄惨惨戚戚。乍暖还寒时候，最难将息。三杯两盏淡酒，怎敌他、晚来风急！"
     "雁过也，正伤心，却是旧时相识。满地黄花堆积，憔悴损，如今有谁堪摘？守着窗儿，独自怎生得黑！"
     "梧桐更兼细雨，到黄昏、点点滴滴。这次第，怎一个愁字了得！"},
    {"青玉案",
     "东风夜放花千树，更吹落，星如雨。宝马雕车香满路。凤箫声动，玉壶光转，一夜鱼龙舞。"
     "蛾儿雪柳黄金缕，笑语盈盈暗香去。众里寻他千百度，蓦然回首，那人却在，灯火阑珊处。"},
    {"满江红",
     "怒发冲冠，凭栏处、潇潇雨歇。抬望眼、仰天长啸，壮怀激烈。三十功名尘与土，八千里路云和月。"
     "莫等闲、白了少年头，空悲切。靖康耻，犹未雪。臣子恨，何时灭。驾长车，踏破贺兰山缺。"
     "壮志饥餐胡虏肉，笑谈渴饮匈奴血。待从头、收拾旧山河，朝天阙。"},
    {"水调歌头", kMingyue},
};

TEST_F(BundledTunes, FamousPoemsPassTheirTune) {
    for (const FamousPoem& poem : kFamous) {
        const ci::VerifyResult result = engine_.verify(poem.tune, poem.text);
        ASSERT_TRUE(result.found) << poem.tune << ": " << result.message;
        EXPECT_GE(result.results.front().credit, 90) << poem.tune;
    }
}

TEST_F(BundledTunes, MatchNamesTheTuneOfAFamousText) {
    const ci::VerifyResult result =
        engine_.match("一曲新词酒一杯，去年天气旧亭台。夕阳西下几时回？无可奈何花落去，似曾相识燕归来。小园香径独徘徊。");
    ASSERT_TRUE(result.found) << result.message;
    EXPECT_EQ(result.title, "浣溪沙");
}

std::int32_t ciCharacters(const std::string& text) {
    const std::vector<std::string> chars = ci::utf8_split(text);
    return static_cast<std::int32_t>(
        std::count_if(chars.begin(), chars.end(), [](const std::string& c) { return ci::isCiHanzi(c); }));
}

// Bodies of a famous text's shape under other titles (a label, a quoted
// heading before the tune, a lone 念奴娇 filed under 杏花天) once ranked among
// its tune's own: match names every body of the tune and the text's length
// before any other tune.
TEST_F(BundledTunes, MatchNamesTheTunesOwnBodiesFirst) {
    for (const FamousPoem& poem : kFamous) {
        const ci::VerifyResult result = engine_.match(poem.text);
        ASSERT_TRUE(result.found) << poem.tune << ": " << result.message;
        const std::int32_t length = ciCharacters(poem.text);
        const auto own = static_cast<std::size_t>(std::count_if(
            engine_.bodies.begin(), engine_.bodies.end(),
            [&](const ci::Body& body) { return body.title == poem.tune && body.number == length; }));
        for (std::size_t i = 0; i < std::min(own, result.bodies.size()); ++i) {
            EXPECT_EQ(result.bodies[i].title, poem.tune) << poem.tune << " #" << i + 1;
        }
    }
}

// A tune title is a name: not a label (自度曲, 琴调, 小品), not a title cut
// short to one character, without the quotation marks or placeholders of a
// damaged title.
TEST_F(BundledTunes, TitlesAreTuneNames) {
    for (const ci::Body& body : engine_.bodies) {
        const std::vector<std::string> chars = ci::utf8_split(body.title);
        EXPECT_GT(chars.size(), 1u) << body.title;
        EXPECT_EQ(ciCharacters(body.title), static_cast<std::int32_t>(chars.size())) << body.title;
        for (const char* label : {"自度曲", "琴调", "小品"}) EXPECT_NE(body.title, label);
    }
}

// The finder counts the characters left to write against a body, so two
// short lines alone rank every shorter tune first; bounded to the tune's 95
// characters, or followed by the rest of the poem, they go to the head of
// 水调歌头.
TEST_F(BundledTunes, FinderPlacesMingyueInShuidiaoGetou) {
    struct Case {
        const char* text;
        std::int32_t chars;  // bound on the body's characters; 0: none
    };
    for (const Case& c : {Case{kMingyue, 0}, Case{"明月几时有，把酒问青天", 95}}) {
        ci::FindOptions options;
        options.zhiMin = options.zhiMax = c.chars;
        const ci::FindResult result = engine_.findCipai(c.text, options);
        ASSERT_TRUE(result.found) << result.message;
        const auto firstFive = result.candidates.begin() + std::min<std::size_t>(5, result.candidates.size());
        const auto tune = std::find_if(result.candidates.begin(), firstFive,
                                       [](const ci::FindResult::Candidate& k) { return k.title == "水调歌头"; });
        ASSERT_NE(tune, firstFive) << c.text;
        EXPECT_EQ(tune->placed, result.inputSentences) << c.text;
        EXPECT_EQ(tune->slots[0].text, "明月几时有");
        EXPECT_EQ(tune->slots[1].text, "把酒问青天");
    }
}

TEST_F(BundledTunes, CommonOtherNamesReachTheirTune) {
    for (const char* name : {"百字令", "酹江月", "大江东去", "望江南", "一翦梅", "念奴嬌", "滿江紅", "鷓鴣天", "百字謠"}) {
        std::vector<const ci::Body*> bodies;
        EXPECT_TRUE(engine_.findByName(name, bodies)) << name;
    }
}

// The table of canonical poems the generator derives the bodies to admit:
// each passes its own tune with no tone and no rhyme flag.
TEST_F(BundledTunes, CanonicalPoemsPassTheirTuneClean) {
    std::ifstream in(QORV_CANONICAL_POEMS);
    Json::Value table;
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &table, &errors)) << errors;
    ASSERT_GE(table.size(), 60u);
    for (const Json::Value& poem : table) {
        const std::string tune = poem["tune"].asString();
        const std::string label = tune + " " + poem["author"].asString();
        const ci::VerifyResult result = engine_.verify(tune, poem["text"].asString());
        ASSERT_TRUE(result.found) << label << ": " << result.message;
        const ci::VerifyResult::BodyResult& best = result.results.front();
        EXPECT_EQ(best.errorChars, "") << label;
        EXPECT_TRUE(best.rhymeOk) << label << ": " << best.rhymeSummary;
    }
}

// The body of a tune with the given number of characters that the tune's
// poems mostly write (bodies come ordered by their number of poems).
const ci::Body* principalBody(const std::vector<ci::Body>& bodies, const std::string& tune, std::int32_t chars) {
    const auto body = std::find_if(bodies.begin(), bodies.end(),
                                   [&](const ci::Body& b) { return b.title == tune && b.number == chars; });
    return body == bodies.end() ? nullptr : &*body;
}

bool isFreePosition(std::uint8_t rule) { return rule == 3 || rule == 4; }

// Where established poets vary a position the body leaves it free, as the
// tune books do; the even positions of a regular line, the feet and the
// guards against 孤平 and 三平尾 stay fixed. Bodies of one or two poems free
// by convention only what keeps the line sound.
TEST_F(BundledTunes, BodiesFreeThePositionsPoetsVary) {
    struct Position {
        const char* tune;
        std::int32_t chars;
        std::size_t sentence;  // 1-based
        std::size_t position;  // 1-based
        bool free;
    };
    const Position positions[] = {
        // 浣溪沙: 中仄平平中仄平 / 中平中仄仄平平; the third of 仄仄平平仄仄平 guards
        // against 孤平 and poets keep it level.
        {"浣溪沙", 42, 1, 5, true}, {"浣溪沙", 42, 2, 3, true}, {"浣溪沙", 42, 5, 3, true}, {"浣溪沙", 42, 6, 3, true},
        {"浣溪沙", 42, 1, 3, false}, {"浣溪沙", 42, 1, 2, false}, {"浣溪沙", 42, 1, 4, false}, {"浣溪沙", 42, 1, 7, false},
        {"浣溪沙", 42, 2, 5, false},  // 平平仄仄仄平平: the guard against 三平尾
        {"鹧鸪天", 55, 1, 5, true}, {"鹧鸪天", 55, 1, 6, false},
        // 西江月's six-character lines: 中仄中平中仄.
        {"西江月", 50, 1, 3, true}, {"西江月", 50, 4, 3, true}, {"西江月", 50, 5, 3, true}, {"西江月", 50, 8, 3, true},
        {"西江月", 50, 4, 4, false},
        {"减字木兰花", 44, 2, 3, true}, {"减字木兰花", 44, 4, 5, true}, {"减字木兰花", 44, 6, 3, true},
        {"减字木兰花", 44, 2, 4, false},
        {"玉楼春", 56, 2, 3, true}, {"玉楼春", 56, 4, 3, true}, {"玉楼春", 56, 6, 3, true}, {"玉楼春", 56, 8, 3, true},
        {"玉楼春", 56, 2, 2, false},
        // Two poems: the first of a seven free by convention, the third that
        // keeps 仄仄平平仄仄平 from 孤平 and the agreed fifth fixed.
        {"阳关曲", 28, 2, 1, true}, {"阳关曲", 28, 2, 3, false}, {"阳关曲", 28, 2, 5, false},
        {"拂霓裳", 83, 6, 1, false},  // 平平仄仄平: the first keeps it from 孤平
        // Lines that are not regular free even positions and unrhymed ends
        // where poets vary them: the middle of a 三字句, the second of a line
        // led by a one-character 领字, the end of a 三字句 that does not rhyme;
        // the 领字 itself, a 三字句 varied by a few poems only, a foot and the
        // even positions of a regular line stay fixed.
        {"贺新郎", 116, 12, 2, true}, {"蓦山溪", 82, 8, 3, true},
        {"水龙吟", 102, 22, 2, true}, {"念奴娇", 100, 2, 2, true},
        {"水龙吟", 102, 22, 1, false}, {"念奴娇", 100, 2, 1, false},
        {"鹧鸪天", 55, 5, 2, false}, {"水调歌头", 95, 12, 3, false}, {"玉楼春", 56, 1, 4, false},
    };
    for (const Position& p : positions) {
        const std::string label = std::string(p.tune) + " " + std::to_string(p.sentence) + ":" + std::to_string(p.position);
        const ci::Body* body = principalBody(engine_.bodies, p.tune, p.chars);
        ASSERT_NE(body, nullptr) << label;
        ASSERT_LT(p.sentence - 1, body->sentences.size()) << label;
        const ci::Sentence& sentence = body->sentences[p.sentence - 1];
        ASSERT_LE(p.position, static_cast<std::size_t>(sentence.num)) << label;
        EXPECT_EQ(isFreePosition(sentence.rule[p.position - 1]), p.free) << label;
    }
}

// Lines of established poets once flagged where the tune books leave the
// position free: the character there is no longer flagged.
TEST_F(BundledTunes, PoemsOfEstablishedPoetsPassTheFreedPositions) {
    struct Line {
        const char* tune;
        const char* text;
        const char* character;
    };
    const Line lines[] = {
        {"鹧鸪天", "我是清都山水郎，天教懒慢带疏狂。曾批给露支风敕，累奏留云借月章。诗万首，酒千觞，几曾着眼看侯王？"
                   "玉楼金阙慵归去，且插梅花醉洛阳。", "山"},
        {"西江月", "照野弥弥浅浪，横空暧暧微霄。障泥未解玉骢骄。我欲醉眠芳草。可惜一溪明月，莫教踏破琼瑶。"
                   "解鞍敧枕绿杨桥。杜宇一声春晓。", "醉"},
        {"浣溪沙", "簌簌衣巾落枣花。村南村北响缲车。牛衣古柳卖黄瓜。酒困路长惟欲睡，日高人渴漫思茶。敲门试问野人家。", "试"},
        {"浣溪沙", "风卷珠帘自上钩。萧萧乱叶报新秋。独携纤手上高楼。缺月向人舒窈窕，三星当户照绸缪。香生雾縠见纤柔。", "乱"},
        {"浣溪沙", "父老争言雨水匀。眉头不似去年颦。殷勤谢却甑中尘。啼鸟有时能劝客，小桃无赖已撩人。梨花也作白头新。", "也"},
        // Slow tunes of ten to fifteen poems, where the famous poem is the
        // one that varies the position.
        {"东风第一枝",
         "巧沁兰心，偷黏草甲，东风欲障新暖。谩凝碧瓦难留，信知暮寒轻浅。行天入镜，做弄出、轻松纤软。料故园、不卷重帘，"
         "误了乍来双燕。青未了、柳回白眼。红欲断、杏开素面。旧游忆著山阴，厚盟遂妨上苑。寒炉重暖，便放慢春衫针线。"
         "恐凤靴、挑菜归来，万一灞桥相见。",
         "轻"},
        {"法曲献仙音",
         "层绿峨峨，纤琼皎皎，倒压波痕清浅。过眼年华，动人幽意，相逢几番春换。记唤酒寻芳处，盈盈褪妆晚。已销黯。况凄凉、"
         "近来离思，应忘却、明月夜深归辇。荏苒一枝春，恨东风、人似天远。纵有残花，洒征衣、铅泪都满。但殷勤折取，"
         "自遣一襟幽怨。",
         "皎"},
        // Lines that are not regular: the middle and the unrhymed end of a
        // 三字句, the position after a 领字.
        {"蓦山溪", "湖平春水，菱荇萦船尾。空翠入衣襟，拊轻桹、游鱼惊避。晚来潮上，迤逦没沙痕，山四倚。云渐起。鸟度屏风里。"
                   "周郎逸兴，黄帽侵云水。落日媚沧洲，泛一棹、夷犹未已。玉箫金管，不共美人游，因个甚，烟雾底。独爱莼羹美。", "雾"},
        {"蓦山溪", "晚来寒甚，密雪穿庭户。如在广寒宫，惊满目、瑶林琼树。佳人乘兴，应是得欢多，泛新声，催金盏，别有留心处。"
                   "争知这里，没个人言语。拨尽火边灰，搅愁肠、飞花舞絮。凭谁子细，说与此时情，欢暂歇，酒微醺，还解相思否。", "声"},
        {"水调歌头", "老子颇更事，打透利名关。百年扰扰于役，何异入槐安。梦里偶然得意，醒后才堪发笑，蚁穴驾车还。恰佩南柯印，"
                     "彷佛毂曾丹。客未散，日初昳，酒犹残。向来幻境安在，回首总成闲。莫问浮云起灭，且跨刚风游戏，露冷玉箫寒。"
                     "寄语抱朴子，候我石楼山。", "未"},
        {"念奴娇", "奁霏净洗，唤素娥睡起，平分秋色。雁背风高霜兔冷，露脚侵衣香湿。银浦流云，珠房迎晓，鬓影霜争白。玉尊良夜，"
                   "与谁同醉瑶席。忍记倚桂分题，簪花筹酒，处处成陈迹。十二楼空环佩杳，惟有孤云知得。如此江山，依然风月，"
                   "月底人非昔。知音何许，泪痕空沁愁碧。", "素"},
    };
    for (const Line& line : lines) {
        const ci::VerifyResult result = engine_.verify(line.tune, line.text);
        ASSERT_TRUE(result.found) << line.tune << ": " << result.message;
        EXPECT_EQ(result.results.front().errorChars.find(line.character), std::string::npos)
            << line.character << " flagged in " << line.text;
    }
}

// A poem of a tune with one of its lines rewritten.
struct Rewrite {
    const char* tune;
    const char* text;
    const char* line;
    const char* replacement;
};

std::string rewritten(const Rewrite& r) {
    std::string text = r.text;
    text.replace(text.find(r.line), std::string(r.line).size(), r.replacement);
    return text;
}

// A regular line that poets write with the other 起 (钱惟演's 「城上风光莺语乱」
// for 玉楼春's 平平仄仄平平仄, 晏几道's 「牵衣问小梅」 for 诉衷情's 仄仄仄平平)
// meets a form of its own and passes clean; a line that is neither shape
// (two even positions of one tone) is still flagged, for the forms keep
// whole lines, not positions free one by one.
TEST_F(BundledTunes, LinesOfTheOtherOpeningMeetAFormOfTheirOwn) {
    // Each with its line of the other 起 rewritten into a line of neither shape.
    const Rewrite swaps[] = {
        {"玉楼春", "城上风光莺语乱。城下烟波春拍岸。绿杨芳草几时休，泪眼愁肠先已断。情怀渐变成衰晚。鸾鉴朱颜惊暗换。"
                   "昔年多病厌芳尊，今日芳尊惟恐浅。",
         "城上风光莺语乱", "城上风景莺语乱"},
        {"诉衷情", "种花人自蕊宫来。牵衣问小梅。今年芳意何似，应向旧枝开。凭寄语，谢瑶台。客无才。粉香传信，玉盏开筵，莫待春回。",
         "牵衣问小梅", "牵袖问小梅"},
    };
    for (const Rewrite& s : swaps) {
        const ci::VerifyResult result = engine_.verify(s.tune, s.text);
        ASSERT_TRUE(result.found) << s.tune << ": " << result.message;
        EXPECT_EQ(result.results.front().errorChars, "") << s.tune;
        const ci::VerifyResult flagged = engine_.verify(s.tune, rewritten(s));
        ASSERT_TRUE(flagged.found) << s.tune;
        EXPECT_NE(flagged.results.front().errorChars, "") << s.replacement;
    }
}

// A form a single poem of a known poet attests, which no body of its length
// would credit, keeps a body of its own (周邦彦's 瑞鹤仙 「悄郊原带郭」); a slip of
// punctuation joins its body (辛弃疾's 东坡引 cut 4,5 for 5,4), and neither an
// anonymous text, nor a one-off poet's, nor a single poem of another tune's
// shape (魏了翁's 念奴娇 of 木兰花慢's sentences) stands as a form.
TEST_F(BundledTunes, FormsOfOnePoemStandApartFromSlipsAndStrays) {
    const ci::VerifyResult own = engine_.verify(
        "瑞鹤仙",
        "悄郊原带郭。行路永，客去车尘漠漠。斜阳映山落。敛馀红、犹恋孤城栏角。凌波步弱。过短亭、何用素约。有流莺劝我，"
        "重解绣鞍，缓引春酌。不记归时早暮，上马谁扶，醒眠朱阁。惊飙动幕。扶残醉，绕红药。叹西园、已是花深无地，"
        "东风何事又恶。任流光过却。犹喜洞天自乐。");
    ASSERT_TRUE(own.found) << own.message;
    EXPECT_EQ(own.bodies.front().author, "周邦彦");
    EXPECT_EQ(own.results.front().errorChars, "");

    struct Shape {
        const char* tune;
        std::vector<std::int32_t> sentences;
        bool body;
    };
    const Shape shapes[] = {
        {"瑞鹤仙", {5, 3, 6, 5, 3, 6, 4, 3, 4, 5, 4, 4, 6, 4, 4, 4, 3, 3, 3, 6, 6, 5, 6}, true},
        {"东坡引", {5, 5, 7, 5, 4, 5, 4, 3, 3, 7, 5, 5}, false},
        {"喜迁莺", {4, 5, 4, 4, 4, 5, 6, 6, 3, 4, 4, 2, 3, 4, 5, 4, 4, 6, 7, 3, 4, 3, 5, 4}, false},  // 无名氏
        {"极相思", {7, 5, 4, 4, 4, 6, 3, 4, 4, 4, 4}, false},  // a poet of this poem alone
        {"念奴娇", {5, 3, 3, 5, 4, 4, 6, 3, 5, 6, 6, 7, 5, 5, 4, 4, 6, 3, 5, 6, 6}, false},
    };
    for (const Shape& shape : shapes) {
        const bool found = std::any_of(engine_.bodies.begin(), engine_.bodies.end(), [&](const ci::Body& b) {
            if (b.title != shape.tune || b.sentences.size() != shape.sentences.size()) return false;
            for (std::size_t k = 0; k < b.sentences.size(); ++k) {
                if (b.sentences[k].num != shape.sentences[k]) return false;
            }
            return true;
        });
        EXPECT_EQ(found, shape.body) << shape.tune << " of " << shape.sentences.size() << " sentences";
    }
}

// A famous text one character short of its tune: no damaged copy of a single
// poem stands in for a form, so verify finds no body of the text's length
// and says so, which is where the interface's length help starts.
TEST_F(BundledTunes, TextOneCharacterShortMeetsNoBody) {
    const Rewrite cuts[] = {
        {"鹧鸪天",
         "彩袖殷勤捧玉钟，当年拚却醉颜红。舞低杨柳楼心月，歌尽桃花扇底风。从别后，忆相逢，几回魂梦与君同。"
         "今宵剩把银釭照，犹恐相逢是梦中。",
         "歌尽桃花扇底风", "歌尽桃花底风"},
        {"浣溪沙", "一曲新词酒一杯，去年天气旧亭台。夕阳西下几时回？无可奈何花落去，似曾相识燕归来。小园香径独徘徊。",
         "夕阳西下几时回", "夕阳西下时回"},
        {"西江月", "明月别枝惊鹊，清风半夜鸣蝉。稻花香里说丰年，听取蛙声一片。七八个星天外，两三点雨山前。旧时茅店社林边，路转溪桥忽见。",
         "清风半夜鸣蝉", "清风夜鸣蝉"},
        {"虞美人", "春花秋月何时了，往事知多少。小楼昨夜又东风，故国不堪回首月明中。雕栏玉砌应犹在，只是朱颜改。问君能有几多愁，恰似一江春水向东流。",
         "往事知多少", "往事多少"},
    };
    for (const Rewrite& c : cuts) {
        ASSERT_TRUE(engine_.verify(c.tune, c.text).found) << c.tune;
        const ci::VerifyResult result = engine_.verify(c.tune, rewritten(c));
        EXPECT_FALSE(result.found) << c.tune;
        EXPECT_EQ(result.message, std::string("词牌[") + c.tune + "]要求的汉字个数与您输入的字数不符");
    }
}

// Held-out poems (never used to derive the bodies) of tunes whose shape other
// titles once carried (清平乐 under 减字木兰花, 鹧鸪天 under 思远人 and 朝天子,
// 蝶恋花 under 乐语): match names their own tune first.
TEST_F(BundledTunes, MatchNamesHeldOutPoemsOfCommonTunesFirst) {
    std::ifstream in(std::string(QORV_FIXTURES) + "/poems/heldout_common.tsv");
    ASSERT_TRUE(in);
    std::string line;
    int poems = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string tune, author, text;
        std::getline(fields, tune, '\t');
        std::getline(fields, author, '\t');
        std::getline(fields, text);
        const ci::VerifyResult result = engine_.match(text);
        ASSERT_TRUE(result.found) << tune << " " << author << ": " << result.message;
        EXPECT_EQ(result.title, tune) << author << ": " << text;
        ++poems;
    }
    EXPECT_GT(poems, 100);
}

// Rhyme feet as the tune books put them, read on the body a poem meets: the
// rhyme type of its k-th sentence (1-based; 0: no foot), and whether its
// rhymes pass.
TEST_F(BundledTunes, RhymeFeetStandWhereTheBooksPutThem) {
    struct Foot {
        const char* tune;
        const char* text;
        std::size_t sentence;
        std::int32_t yunType;
        bool rhymeOk;
    };
    const char* const liuYong =
        "花心柳眼。郎似游丝常惹绊。慵困谁怜。绣线金针不喜穿。深房密宴。争向好天多聚散。绿锁窗前。几日春愁废管弦。";
    const char* const zhangLei =
        "个人风味。只有江梅些子似。每到开时。满眼清愁只自知。霞裾仙珮。姑射神人风露态。蜂蝶休忙。不与春风一点香。";
    const char* const wangShen =
        "小桃枝上春来早，初试薄罗衣。年年此夜，华灯盛照，人月圆时。禁街箫鼓，寒轻夜永，纤手同携。更阑人静。千门笑语，"
        "声在帘帏。";
    const char* const jiangJie =
        "春入南塘，粉梅花、盈盈倚风微笑。虹晕贯帘，星球攒巷，遍地宝光交照。涌金门外楼台影，参差浸、西湖波渺。暮天远，芙蓉万朵，"
        "是谁移到。鬒鬓双仙未老。陪玳席佳宾，暖香云绕。翠簨叩冰，银管嘘霜，瑞露满锺频釂。醉归深院重歌舞，雕盘转、珍珠红小。凤洲柳，"
        "丝丝淡烟弄晓。";
    const char* const maoPang = "十年湖海扁舟。几多愁。白发青灯今夜、不宜秋。中庭树。空阶雨。思悠悠。寂寞一生心事、五更头。";
    const Foot feet[] = {
        // 满江红: 「何时灭」 rhymes as 「犹未雪」 does.
        {"满江红", kFamous[3].text, 15, 4, true},
        // 减字木兰花: the second stanza opens on a new oblique rhyme, which
        // 柳永's 宴/散 keep and 张耒's 珮/态 break.
        {"减字木兰花", liuYong, 5, 7, true},
        {"减字木兰花", liuYong, 6, 1, true},
        {"减字木兰花", zhangLei, 6, 1, true},
        // 人月圆: 「更阑人静」 is no foot.
        {"人月圆", wangShen, 9, 0, true},
        {"人月圆", wangShen, 11, 2, true},
        // 花犯: 「粉墙低」 is no foot, though its level end shares a part of the
        // rhyme book with the oblique feet.
        {"花犯",
         "粉墙低，梅花照眼，依然旧风味。露痕轻缀。疑净洗铅华，无限佳丽。去年胜赏曾孤倚。冰盘同宴喜。更可惜，雪中高树，"
         "香篝熏素被。今年对花最匆匆，相逢似有恨，依依愁悴。吟望久，青苔上、旋看飞坠。相将见、脆丸荐酒，人正在、空江烟浪里。"
         "但梦想、一枝潇洒，黄昏斜照水。",
         1, 0, true},
        // 花心动: ends far apart that rhyme with each other in some poems and
        // with none of the feet (蒋捷's 巷/朵, 冰/舞) are no change of rhyme.
        {"花心动", jiangJie, 5, 0, true},
        {"花心动", jiangJie, 11, 0, true},
        {"花心动", jiangJie, 16, 0, true},
        {"花心动", jiangJie, 19, 0, true},
        // 法曲献仙音: 「奈楚客淹留久」 is no foot: half the tune's poems rhyme
        // there, which is chance, not the tune.
        {"法曲献仙音",
         "虚阁笼寒，小帘通月，暮色偏怜高处。树隔离宫，水平驰道，湖山尽入尊俎。奈楚客淹留久，砧声带愁去。屡回顾。过秋风、未成归计。"
         "谁念我、重见冷枫红舞。唤起淡妆人，问逋仙、今在何许。象笔鸾笺，甚而今、不道秀句。怕平生幽恨，化作沙边烟雨。",
         7, 0, true},
        // 千秋岁 of 72 characters (张先's form): 「宦情少」 is no foot.
        {"千秋岁",
         "占秋呈瑞。四海杨公子。蹋拖尚带蓬壶体。清新春草句，潇洒兰亭字。宦情少，眠云弄月知心事。此去应无滞。稳步烟宵地。鹏万里，"
         "鹤千岁。他年黄阁老，访我清溪醉。青凤舞，贻君万斛瑶花蕊。",
         6, 0, true},
        // 相见欢: the second stanza opens on two oblique feet of their own
        // rhyme, then returns to the level one.
        {"相见欢", maoPang, 5, 7, true},
        {"相见欢", maoPang, 6, 1, true},
        // 疏影: 「但暗忆」 is no foot, though an entering end there (施枢's 入)
        // shares the part of the feet.
        {"疏影",
         "低枝亚实。望翠阴护晓，幽梦难觅。凄楚霓裳，琼阙瑶台，经年暗锁清逸。春风似怪重门掩，未许入、玉堂吟笔。想寿阳，"
         "却厌新妆，倦抹粉花宫额。还记孤山旧路，未应便负了，波冷蟾白。莫寄相思，惟有寒烟，伴我骚人闲寂。东君须自怜疏影，"
         "又何待、山前雪积。好试敲、羯鼓声催，与约鼎羹消息。",
         8, 0, true},
        // Entering-rhymed forms are checked as such.
        {"柳梢青",
         "数声鶗鴂。可怜又是，春归时节。满院东风，海棠铺绣，梨花飘雪。丁香露泣残枝，算未比、愁肠寸结。自是休文，多情多感，"
         "不干风月。",
         12, 4, true},
        {"声声慢",
         "壶天不夜，宝炷生香，光风荡摇金碧。月滟冰痕，花外峭寒无力。歌传翠帘尽卷，误惊回、瑶台仙迹。禁漏促，拼千金一刻，"
         "未酬佳夕。卷地香尘不断，最得意、输他五陵狂客。楚柳吴梅，无限眼边春色。鲛绡暗中寄与，待重寻、行云消息。乍醉醒，"
         "怕南楼、吹断晓笛。",
         22, 4, true},
        {"高阳台",
         "双桨莼波，一蓑松雨，暮愁渐满空阔。呼我盟鸥，翩翩欲下，背人还过木末。那回归去，荡云雪、孤舟夜发。伤心重见，依约眉山，"
         "黛痕低压。采香径里春寒，老子婆娑，自歌谁答。垂虹西望，飘然引去，此兴平生难遏。酒醒波远，政凝想、明珰素袜。如今安在，"
         "唯有阑干，伴人一霎。",
         24, 4, true},
        {"撼庭竹",
         "绰略青梅弄春色。真艳态堪惜。经年费尽东君力。有情先到探春客。无语泣寒香，时暗度瑶席。月下风前空怅望，思携手同摘。"
         "画栏倚遍无消息。佳辰乐事再难得。还是夕阳天，空暮云凝碧。",
         12, 4, true},
    };
    for (const Foot& f : feet) {
        const ci::VerifyResult result = engine_.verify(f.tune, f.text);
        ASSERT_TRUE(result.found) << f.tune << ": " << result.message;
        const ci::VerifyResult::BodyResult& best = result.results.front();
        ASSERT_LE(f.sentence, best.sentenceDetails.size()) << f.tune;
        EXPECT_EQ(best.sentenceDetails[f.sentence - 1].yunType, f.yunType) << f.tune << " #" << f.sentence;
        EXPECT_EQ(best.rhymeOk, f.rhymeOk) << f.tune << ": " << best.rhymeSummary;
    }
}

// Forms the tune books print as bodies of their own meet the body of their
// poet among the best of their tune, and pass it clean; 姜夔's level-rhymed
// 满江红 no longer passes the oblique-rhymed body.
TEST_F(BundledTunes, FormsOfTheBooksMeetTheirOwnBody) {
    struct Form {
        const char* tune;
        const char* author;
        const char* text;
    };
    const Form forms[] = {
        {"南浦", "张炎",
         "波暖绿粼粼，燕飞来、好是苏堤才晓。鱼没浪痕圆，流红去、翻笑东风难扫。荒桥断浦，柳阴撑出扁舟小。回首池塘青欲遍，"
         "绝似梦中芳草。和云流出空山，甚年年净洗，花香不了。新渌乍生时，孤村路、犹忆那回曾到。馀情渺渺。茂林觞咏如今悄。"
         "前度刘郎归去后，溪上碧桃多少。"},
        {"千秋岁", "晁补之",
         "玉京仙侣，同受琅函结。风雨隔，尘埃绝。霞觞翻手破，阆苑花前别。鹏翼敛，人间泛梗无由歇。岂忆山中酒，还共溪边月。"
         "愁闷火，时间灭。何妨心似水，莫遣头如雪。春近也，江南雁识归时节。"},
        {"满江红", "姜夔",
         "仙姥来时，正一望、千顷翠澜。旌旗共、乱云俱下，一依前山。命驾群龙金作轭，相从诸娣玉为冠。向夜深、风定悄无人，闻佩环。"
         "神奇处，君试看。奠淮右，诅江南。遣六丁雷电，别守东关。却笑英雄无好手，一篙春水走曹瞒。又怎知、人在小红楼，帘影间。"},
        {"双双燕", "史达祖",
         "过春社了，度帘幕中间，去年尘冷。差池欲住，试入旧巢相并。还相雕梁藻井。又软语、商量不定。飘然快拂花梢，翠尾分开红影。"
         "芳径。芹泥雨润。爱贴地争飞，竞夸轻俊。红楼归晚，看足柳昏花暝。应自栖香正稳。便忘了、天涯芳信。愁损翠黛双蛾，"
         "日日画阑独凭。"},
        {"唐多令", "吴文英",
         "何处合成愁。离人心上秋。纵芭蕉、不雨也飕飕。都道晚凉天气好，有明月、怕登楼。年事梦中休。花空烟水流。燕辞归、客尚淹留。"
         "垂柳不萦裙带住，漫长是、系行舟。"},
    };
    for (const Form& form : forms) {
        const ci::VerifyResult result = engine_.verify(form.tune, form.text);
        ASSERT_TRUE(result.found) << form.tune << ": " << result.message;
        const auto own = std::find_if(result.bodies.begin(), result.bodies.end(),
                                      [&](const ci::Body& body) { return body.author == form.author; });
        ASSERT_NE(own, result.bodies.end()) << form.tune << " " << form.author;
        const ci::VerifyResult::BodyResult& checked = result.results[static_cast<std::size_t>(own - result.bodies.begin())];
        EXPECT_EQ(checked.credit, result.results.front().credit) << form.tune;
        EXPECT_EQ(checked.errorChars, "") << form.tune;
        EXPECT_TRUE(checked.rhymeOk) << form.tune << ": " << checked.rhymeSummary;
    }
    const ci::VerifyResult jiangKui = engine_.verify("满江红", forms[2].text);
    ASSERT_TRUE(jiangKui.found);
    EXPECT_EQ(jiangKui.bodies.front().author, "姜夔");
}

// Every sentence of a body shows its line of the example poem, whose rhymes
// the rhyme check falls back on: a body whose example came from another
// source than the corpus once lost them all.
TEST_F(BundledTunes, EveryBodySentenceHasItsExampleLine) {
    for (const ci::Body& body : engine_.bodies) {
        for (std::size_t k = 0; k < body.sentences.size(); ++k) {
            EXPECT_EQ(ciCharacters(body.sentences[k].text), body.sentences[k].num)
                << body.title << " " << body.author << " #" << k + 1;
        }
    }
}

// Misprinted titles of the corpus and the books' other names of a rarer tune
// reach their tune, and a copy
// of 摊破浣溪沙's shape filed under 减字木兰花 is gone.
TEST_F(BundledTunes, MisfiledTitlesAndShapesReachTheirTune) {
    struct Name {
        const char* misprint;
        const char* tune;
    };
    for (const Name& n : {Name{"人月园", "人月圆"}, Name{"归朝歌", "归朝欢"}, Name{"钓台词", "步蟾宫"}}) {
        std::vector<const ci::Body*> bodies;
        ASSERT_TRUE(engine_.findByName(n.misprint, bodies)) << n.misprint;
        EXPECT_EQ(bodies.front()->title, n.tune);
    }
    for (const ci::Body& body : engine_.bodies) {
        EXPECT_FALSE(body.title == "减字木兰花" && body.number == 48) << body.author;
    }
}

}  // namespace
