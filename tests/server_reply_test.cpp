// The replies are written straight into their text; here each is held to the
// same result built as a jsoncpp tree, whose writer sorts the members of
// every object by itself. The table holds results of the checks on the
// bundled data and results made by hand for what the data rarely shows
// (control bytes, cut UTF-8, reals, empty lists beside null ones, more bodies
// than a reply lists).
#include <gtest/gtest.h>
#include <json/json.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "shici_standalone.h"

namespace {

// ---- the reference: each result as a tree ----

template <typename T>
Json::Value TreeArray(const std::vector<T>& items) {
    Json::Value list(Json::arrayValue);
    for (const T& item : items) list.append(Json::Value(item));
    return list;
}

std::string TreeReply(int code, Json::Value data, const std::string* message) {
    Json::Value root(Json::objectValue);
    root["code"] = code;
    root["data"] = std::move(data);
    if (message) root["message"] = *message;
    return WriteJson(root);
}

Json::Value SentenceTree(const ci::Sentence& s) {
    Json::Value object(Json::objectValue);
    Json::Value rules(Json::arrayValue);
    for (std::int64_t j = 0; j < std::min<std::int64_t>(s.num, s.rule.size()); ++j) rules.append(s.rule[j]);
    object["rules"] = rules;
    object["text"] = s.text;
    object["tip"] = s.tip;
    if (s.num >= 0 && s.rule.size() > static_cast<std::size_t>(s.num)) object["yun"] = s.rule[s.num];
    return object;
}

void AddBodyParts(const ci::Body& body, Json::Value& object) {
    object["sentences"] = Json::Value(Json::arrayValue);
    for (const ci::Sentence& s : body.sentences) object["sentences"].append(SentenceTree(s));
    object["yunGroups"] = Json::Value(Json::arrayValue);
    for (const ci::BodyYunGroup& g : body.yunGroups) {
        Json::Value group(Json::objectValue);
        group["feet"] = TreeArray(g.feet);
        group["no"] = g.no;
        group["pian"] = g.pian;
        group["tone"] = g.tone;
        object["yunGroups"].append(group);
    }
}

Json::Value BodyResultTree(const ci::VerifyResult::BodyResult& r, const ci::Body& body, bool withBodyParts) {
    Json::Value object(Json::objectValue);
    object["credit"] = r.credit;
    object["dups"] = Json::Value();
    for (const auto& entry : r.dups) object["dups"][entry.first] = entry.second;
    object["errorChars"] = r.errorChars;
    object["index"] = r.index;
    object["rhymeBadChars"] = r.rhymeBadChars;
    object["rhymeFeet"] = Json::Value(Json::arrayValue);
    for (const auto& foot : r.rhymeFeet) {
        Json::Value f(Json::objectValue);
        f["bad"] = foot.bad;
        f["bu"] = foot.bu;
        f["buLabel"] = foot.buLabel;
        f["ch"] = foot.ch;
        f["seg"] = foot.seg;
        f["sent"] = foot.sent;
        object["rhymeFeet"].append(f);
    }
    object["rhymeOk"] = r.rhymeOk;
    object["rhymeSegs"] = Json::Value(Json::arrayValue);
    for (const auto& seg : r.rhymeSegs) {
        Json::Value s(Json::objectValue);
        s["bu"] = seg.bu;
        s["buLabel"] = seg.buLabel;
        s["feet"] = seg.feet;
        s["judged"] = seg.judged;
        s["top"] = seg.top;
        s["type"] = seg.type;
        object["rhymeSegs"].append(s);
    }
    object["rhymeSummary"] = r.rhymeSummary;
    object["ruChars"] = r.ruChars;
    object["sentenceDetails"] = Json::Value();
    for (const auto& d : r.sentenceDetails) {
        Json::Value o(Json::objectValue);
        o["actualStr"] = d.actualStr;
        o["errChars"] = TreeArray(d.errChars);
        o["errPos"] = TreeArray(d.errPos);
        o["footChar"] = d.footChar;
        o["ruleStr"] = d.ruleStr;
        o["text"] = d.text;
        o["tip"] = d.tip;
        o["yunBad"] = d.yunBad;
        o["yunBadNote"] = d.yunBadNote;
        o["yunBu"] = d.yunBu;
        o["yunHits"] = TreeArray(d.yunHits);
        o["yunType"] = d.yunType;
        o["yunTypeName"] = d.yunTypeName;
        object["sentenceDetails"].append(o);
    }
    object["subtitle"] = body.subtitle;
    object["title"] = body.title;
    if (withBodyParts) AddBodyParts(body, object);
    return object;
}

std::string CiCheckTree(const ci::VerifyResult& result, bool withBodyParts) {
    Json::Value data(Json::objectValue);
    data["bodies"] = Json::Value(Json::arrayValue);
    for (std::size_t i = 0; i < result.results.size() && i < result.bodies.size() && i < 20; ++i)
        data["bodies"].append(BodyResultTree(result.results[i], result.bodies[i], withBodyParts));
    data["found"] = result.found;
    data["head"]["aliases"] = TreeArray(result.aliases);
    data["head"]["other"] = result.other;
    data["head"]["title"] = result.headTitle;
    data["head"]["totalBodies"] = result.totalBodies;
    data["pinBothChars"] = result.pinBothChars;
    data["title"] = result.title;
    data["unknowWords"] = result.unknowWords;
    data["yunBothChars"] = result.yunBothChars;
    return TreeReply(0, data, &result.message);
}

std::string ShiTree(const ci::ShiResult& result, bool ran) {
    Json::Value data(Json::objectValue);
    data["formatTitle"] = result.formatTitle;
    data["hit"] = result.hit;
    data["lineCount"] = result.lineCount;
    data["lines"] = Json::Value(Json::arrayValue);
    for (const ci::ShiLine& line : result.lines) {
        Json::Value o(Json::objectValue);
        o["match"] = Json::Value(Json::arrayValue);
        for (std::uint8_t flag : line.match) o["match"].append(flag ? 1 : 0);
        o["need"] = TreeArray(line.need);
        o["rhyme"] = line.rhyme;
        o["rhymeTone"] = line.rhymeTone;
        o["text"] = line.text;
        o["tones"] = TreeArray(line.tones);
        data["lines"].append(o);
    }
    data["message"] = result.message;
    data["notes"] = TreeArray(result.notes);
    data["ok"] = result.ok;
    data["ran"] = ran;
    data["rhymeSummary"] = result.rhymeSummary;
    data["total"] = result.total;
    data["typeName"] = result.typeName;
    data["yan"] = result.yan;
    const std::string empty;
    return TreeReply(0, data, &empty);
}

std::string FindTree(const ci::FindResult& result) {
    Json::Value data(Json::objectValue);
    data["candidates"] = Json::Value(Json::arrayValue);
    for (const ci::FindResult::Candidate& c : result.candidates) {
        Json::Value o(Json::objectValue);
        o["author"] = c.author;
        o["common"] = c.common;
        o["fillChars"] = c.fillChars;
        o["myChars"] = c.myChars;
        o["needFill"] = c.needFill;
        o["placed"] = c.placed;
        o["placedChars"] = c.placedChars;
        o["ratio"] = c.ratio;
        o["sentenceNum"] = c.sentenceNum;
        o["slots"] = Json::Value(Json::arrayValue);
        for (const ci::FindResult::Slot& slot : c.slots) {
            Json::Value s(Json::objectValue);
            s["actualStr"] = slot.actualStr;
            s["example"] = slot.example;
            s["inputIndex"] = slot.inputIndex;
            s["num"] = slot.num;
            s["ruleStr"] = slot.ruleStr;
            s["text"] = slot.text;
            s["tip"] = slot.tip;
            s["yunType"] = slot.yunType;
            s["yunTypeName"] = slot.yunTypeName;
            o["slots"].append(s);
        }
        o["subtitle"] = c.subtitle;
        o["title"] = c.title;
        o["totalChars"] = c.totalChars;
        data["candidates"].append(o);
    }
    data["dropNeeded"] = result.dropNeeded;
    data["found"] = result.found;
    data["input"] = Json::Value(Json::arrayValue);
    for (std::size_t i = 0; i < result.input.size(); ++i) {
        Json::Value o(Json::objectValue);
        o["actualStr"] = i < result.inputActual.size() ? result.inputActual[i] : std::string();
        o["text"] = result.input[i];
        data["input"].append(o);
    }
    data["inputSentences"] = result.inputSentences;
    data["pinBothChars"] = result.pinBothChars;
    data["totalMatched"] = result.totalMatched;
    data["unknowWords"] = result.unknowWords;
    data["yunBothChars"] = result.yunBothChars;
    return TreeReply(0, data, &result.message);
}

Json::Value HitTree(const ci::YunHit& hit) {
    Json::Value o(Json::objectValue);
    o["folder"] = hit.folder;
    o["group"] = hit.group;
    o["label"] = hit.label;
    o["table"] = hit.table;
    return o;
}

std::string YunCharTree(const std::string& ch, const std::vector<ci::YunHit>& hits) {
    Json::Value data(Json::objectValue);
    data["ch"] = ch;
    data["hits"] = Json::Value(Json::arrayValue);
    for (const ci::YunHit& hit : hits) data["hits"].append(HitTree(hit));
    return TreeReply(0, data, nullptr);
}

std::string YunGroupTree(const ci::YunHit& hit, const std::string& simplified, const std::string& traditional) {
    Json::Value data = HitTree(hit);
    data["simplified"] = simplified;
    data["traditional"] = traditional;
    return TreeReply(0, data, nullptr);
}

std::string SearchTree(const std::string& name, bool found, const std::vector<const ci::Body*>& list) {
    Json::Value data(Json::objectValue);
    data["bodies"] = Json::Value(Json::arrayValue);
    for (const ci::Body* body : list) {
        Json::Value o(Json::objectValue);
        o["author"] = body->author;
        o["number"] = body->number;
        o["subtitle"] = body->subtitle;
        o["title"] = body->title;
        AddBodyParts(*body, o);
        data["bodies"].append(o);
    }
    data["found"] = found;
    data["name"] = name;
    return TreeReply(0, data, nullptr);
}

// ---- the table ----

const ci::Engine& bundled() {
    static ci::Engine engine;
    static const bool loaded = enginetest::loadQuietly(engine, QORV_DATA_DIR);
    EXPECT_TRUE(loaded);
    return engine;
}

const char kNianNuJiao[] =
    "大江东去，浪淘尽，千古风流人物。故垒西边，人道是，三国周郎赤壁。乱石穿空，惊涛拍岸，卷起千堆雪。"
    "江山如画，一时多少豪杰。遥想公瑾当年，小乔初嫁了，雄姿英发。羽扇纶巾，谈笑间，樯橹灰飞烟灭。"
    "故国神游，多情应笑我，早生华发。人生如梦，一尊还酹江月。";
const char kYiJiangNan[] = "江南好，风景旧曾谙。日出江花红胜火，春来江水绿如蓝。能不忆江南？";
const char kDengGao[] =
    "风急天高猿啸哀，渚清沙白鸟飞回。无边落木萧萧下，不尽长江滚滚来。"
    "万里悲秋常作客，百年多病独登台。艰难苦恨繁霜鬓，潦倒新停浊酒杯。";

// Text that the writer must escape, cut or mend.
const std::string kAwkward = std::string("\t\x01\"\\/\xE5\xA4", 8) + std::string("\0after", 6);

ci::Sentence HandMadeSentence(std::int32_t num, std::vector<std::uint8_t> rule) {
    ci::Sentence s;
    s.num = num;
    s.rule = std::move(rule);
    s.text = kAwkward;
    s.tip = "领字";
    return s;
}

ci::Body HandMadeBody() {
    ci::Body body;
    body.title = "调\n名";
    body.subtitle = kAwkward;
    body.author = "佚名";
    body.number = 7;
    body.sentences = {HandMadeSentence(2, {1, 2, 7}), HandMadeSentence(3, {1}), HandMadeSentence(-1, {4}),
                      HandMadeSentence(0, {})};
    body.yunGroups = {{1, 0, "平", {1, 2}}, {2, 1, "", {}}};
    return body;
}

ci::VerifyResult HandMadeCiResult(std::size_t bodies) {
    ci::VerifyResult result;
    result.found = true;
    result.message = kAwkward;
    result.title = result.headTitle = "调名";
    result.aliases = {"别名", kAwkward, ""};
    result.totalBodies = -1;
    result.unknowWords = "\x7f";
    for (std::size_t i = 0; i < bodies; ++i) {
        result.bodies.push_back(HandMadeBody());
        ci::VerifyResult::BodyResult r;
        r.index = static_cast<std::int32_t>(i);
        r.credit = 100 - static_cast<std::int32_t>(i);
        if (i % 2 == 0) {
            r.dups = {{"b", 2}, {"B", 3}, {"韵", 4}, {"a", 5}, {std::string("z\0y", 3), 6}};
            ci::VerifyResult::BodyResult::SentenceDetail d;
            d.errPos = {0, 2};
            d.errChars = {"江", kAwkward};
            d.yunHits = {"第一部"};
            d.yunBad = true;
            d.yunType = 7;
            r.sentenceDetails = {d, {}};
            r.rhymeFeet = {{0, 1, "东", "第一部", "第一部[一东]", true}};
            r.rhymeSegs = {{"平韵", "第一部", "", 2, 1, true, false}};
            r.rhymeOk = false;
        }
        result.results.push_back(r);
    }
    return result;
}

ci::FindResult HandMadeFindResult() {
    ci::FindResult result;
    result.found = true;
    result.input = {"明月", kAwkward, ""};
    result.inputActual = {"平仄"};
    for (double ratio : {75.0, 200.0 / 3.0, 12.5, 0.0, -0.5, 1e20}) {
        ci::FindResult::Candidate c;
        c.title = kAwkward;
        c.ratio = ratio;
        c.common = ratio > 50;
        c.slots = {{-1, "", "", "", "", 0, 0, "", ""}, {0, "明月", "平仄", "⊙●", kAwkward, 2, 7, "换韵", "领"}};
        result.candidates.push_back(c);
    }
    result.totalMatched = 99;
    result.dropNeeded = true;
    return result;
}

ci::ShiResult HandMadeShiResult() {
    ci::ShiResult result;
    result.ok = true;
    result.yan = 5;
    result.lines = {{kAwkward, {0, 1, 2, 3}, {}, {1, 0, 1}, 2, "一东"}, {}};
    result.notes = {"孤平", kAwkward};
    result.message = kAwkward;
    return result;
}

struct ReplyCase {
    const char* what;
    std::function<std::string()> written;
    std::function<std::string()> tree;
};

std::vector<ReplyCase> Cases() {
    auto ci = [](const char* what, std::function<ci::VerifyResult()> make, bool withBodyParts) {
        return ReplyCase{what, [=] { return CiCheckReply(make(), withBodyParts); },
                         [=] { return CiCheckTree(make(), withBodyParts); }};
    };
    auto shi = [](const char* what, std::function<ci::ShiResult()> make) {
        return ReplyCase{what, [=] {
                             ci::ShiResult r = make();
                             return ShiReply(r, r.ok);
                         },
                         [=] {
                             ci::ShiResult r = make();
                             return ShiTree(r, r.ok);
                         }};
    };
    auto find = [](const char* what, std::function<ci::FindResult()> make) {
        return ReplyCase{what, [=] { return FindReply(make()); }, [=] { return FindTree(make()); }};
    };
    auto yun = [](const char* what, std::string ch) {
        auto hits = [ch] {
            std::vector<ci::YunHit> list;
            bundled().queryYunChar(ch, list);
            return list;
        };
        return ReplyCase{what, [=] { return YunCharReply(ch, hits()); }, [=] { return YunCharTree(ch, hits()); }};
    };
    auto search = [](const char* what, std::string name) {
        auto bodies = [name](bool& found) {
            std::vector<const ci::Body*> list;
            found = bundled().findByName(name, list);
            return list;
        };
        return ReplyCase{what,
                         [=] {
                             bool found = false;
                             const auto list = bodies(found);
                             return SearchReply(name, found, list);
                         },
                         [=] {
                             bool found = false;
                             const auto list = bodies(found);
                             return SearchTree(name, found, list);
                         }};
    };
    const ci::Body handMade = HandMadeBody();
    return {
        ci("verify 念奴娇", [] { return bundled().verify("念奴娇", kNianNuJiao); }, true),
        ci("match 念奴娇", [] { return bundled().match(kNianNuJiao); }, false),
        ci("verify 忆江南", [] { return bundled().verify("忆江南", kYiJiangNan); }, true),
        ci("verify of an unknown tune", [] { return bundled().verify("无此调", kYiJiangNan); }, true),
        ci("match of no Chinese", [] { return bundled().match("abc"); }, false),
        ci("hand-made, 25 bodies, with parts", [] { return HandMadeCiResult(25); }, true),
        ci("hand-made, 3 bodies, without parts", [] { return HandMadeCiResult(3); }, false),
        shi("shi 登高", [] {
            ci::ShiResult r;
            bundled().verifyShi(kDengGao, r);
            return r;
        }),
        shi("shi of a six-character line", [] {
            ci::ShiResult r;
            bundled().verifyShi("白日依山尽了，黄河入海流。", r);
            return r;
        }),
        shi("hand-made shi", HandMadeShiResult),
        find("find 明月几时有", [] { return bundled().findCipai("明月几时有，把酒问青天", ci::FindOptions()); }),
        find("find of punctuation only", [] { return bundled().findCipai("，。", ci::FindOptions()); }),
        find("hand-made find", HandMadeFindResult),
        yun("rhymes of 东", "东"),
        yun("rhymes of no character", std::string("\xFF\0x", 3)),
        search("search 念奴娇", "念奴娇"),
        search("search of no tune", "\t无此调"),
        ReplyCase{"hand-made search", [=] { return SearchReply(kAwkward, true, {&handMade, &handMade}); },
                  [=] { return SearchTree(kAwkward, true, {&handMade, &handMade}); }},
        ReplyCase{"group 3 of 平水韵",
                  [] {
                      ci::YunHit hit;
                      std::string simplified, traditional;
                      bundled().yunGroupOf("pingshui", 3, hit, simplified, traditional);
                      return YunGroupReply(hit, simplified, traditional);
                  },
                  [] {
                      ci::YunHit hit;
                      std::string simplified, traditional;
                      bundled().yunGroupOf("pingshui", 3, hit, simplified, traditional);
                      return YunGroupTree(hit, simplified, traditional);
                  }},
    };
}

TEST(WrittenReplies, AreTheBytesOfTheSameResultWrittenAsATree) {
    for (const ReplyCase& c : Cases()) EXPECT_EQ(c.written(), c.tree()) << c.what;
}

// The table above must not pass for want of content.
TEST(WrittenReplies, CarryTheirResults) {
    const std::string verify = CiCheckReply(bundled().verify("念奴娇", kNianNuJiao), true);
    EXPECT_NE(verify.find("\"sentences\":[{\"rules\":["), std::string::npos);
    EXPECT_NE(verify.find("\"found\":true"), std::string::npos);
    const std::string find = FindReply(HandMadeFindResult());
    EXPECT_NE(find.find("\"ratio\":66.66666666666667,"), std::string::npos);
    const std::string handMade = CiCheckReply(HandMadeCiResult(25), true);
    EXPECT_NE(handMade.find("\"dups\":{\"B\":3,\"a\":5,\"b\":2,\"z\":6,\"韵\":4}"), std::string::npos);
    EXPECT_NE(handMade.find("\"sentenceDetails\":null"), std::string::npos);
}

}  // namespace
