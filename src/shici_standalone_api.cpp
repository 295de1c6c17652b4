// The JSON API: the settings it reads, the fixed replies, the ping reply and
// the handlers of the checks and lookups with the JSON form of their results.
#include <algorithm>
#include <string>
#include <vector>

#include "shici_standalone.h"

const char kVersion[] = "1.6.2";

ci::Engine* g_engine = nullptr;
bool g_bEngineReady = false;
std::string g_strEngineMsg;
std::string g_strDataDir = "data";
std::string g_strWebRoot = ".";

const char kEngineNotLoadedReply[] = "{\"code\":500,\"message\":\"engine data not loaded\"}";
const char kNoSuchApiReply[] = "{\"code\":404,\"message\":\"no such api\"}";
const char kInternalErrorReply[] = "{\"code\":500,\"message\":\"internal error\"}";
const char kBusyReply[] = "{\"code\":400,\"message\":\"server busy\"}";

namespace {

// The most body results a ci check reply lists.
constexpr std::size_t kMaxReplyBodies = 20;

template <typename T>
Json::Value JsonArray(const std::vector<T>& items) {
    Json::Value list(Json::arrayValue);
    for (const T& item : items) list.append(Json::Value(item));
    return list;
}

// The reply envelope; message is left out when null.
std::string WriteReply(int code, Json::Value data, const std::string* message) {
    Json::Value root(Json::objectValue);
    root["code"] = code;
    root["data"] = std::move(data);
    if (message) root["message"] = *message;
    return WriteJson(root);
}

Json::Value SentenceToJson(const ci::Sentence& sentence) {
    Json::Value object(Json::objectValue);
    // No more positions than the sentence has rules: its stated length may be
    // absurd (a damaged data file), and the reply must stay its body's size.
    Json::Value rules(Json::arrayValue);
    const std::int64_t ruled = std::min<std::int64_t>(sentence.num, sentence.rule.size());
    for (std::int64_t j = 0; j < ruled; ++j) rules.append(sentence.rule[j]);
    object["rules"] = rules;
    object["text"] = sentence.text;
    object["tip"] = sentence.tip;
    if (sentence.num >= 0 && sentence.rule.size() > static_cast<std::size_t>(sentence.num))
        object["yun"] = sentence.rule[sentence.num];
    return object;
}

void AppendSentences(const ci::Body& body, Json::Value& object) {
    Json::Value sentences(Json::arrayValue);
    for (const ci::Sentence& s : body.sentences) sentences.append(SentenceToJson(s));
    object["sentences"] = sentences;
}

Json::Value SearchBodyToJson(const ci::Body& body) {
    Json::Value object(Json::objectValue);
    object["author"] = body.author;
    object["number"] = body.number;
    AppendSentences(body, object);
    object["subtitle"] = body.subtitle;
    object["title"] = body.title;
    AppendYunGroups(body, object);
    return object;
}

Json::Value SentenceDetailToJson(const ci::VerifyResult::BodyResult::SentenceDetail& d) {
    Json::Value object(Json::objectValue);
    object["actualStr"] = d.actualStr;
    object["errChars"] = JsonArray(d.errChars);
    object["errPos"] = JsonArray(d.errPos);
    object["footChar"] = d.footChar;
    object["ruleStr"] = d.ruleStr;
    object["text"] = d.text;
    object["tip"] = d.tip;
    object["yunBad"] = d.yunBad;
    object["yunBadNote"] = d.yunBadNote;
    object["yunBu"] = d.yunBu;
    object["yunHits"] = JsonArray(d.yunHits);
    object["yunType"] = d.yunType;
    object["yunTypeName"] = d.yunTypeName;
    return object;
}

Json::Value RhymeFootToJson(const ci::VerifyResult::BodyResult::RhymeFoot& foot) {
    Json::Value object(Json::objectValue);
    object["bad"] = foot.bad;
    object["bu"] = foot.bu;
    object["buLabel"] = foot.buLabel;
    object["ch"] = foot.ch;
    object["seg"] = foot.seg;
    object["sent"] = foot.sent;
    return object;
}

Json::Value RhymeSegToJson(const ci::VerifyResult::BodyResult::RhymeSeg& seg) {
    Json::Value object(Json::objectValue);
    object["bu"] = seg.bu;
    object["buLabel"] = seg.buLabel;
    object["feet"] = seg.feet;
    object["judged"] = seg.judged;
    object["top"] = seg.top;
    object["type"] = seg.type;
    return object;
}

// The reply of verify and match; the verify reply also shows each body's
// sentences and rhyme groups.
std::string CiCheckReply(const ci::VerifyResult& result, bool withBodyParts) {
    Json::Value bodies(Json::arrayValue);
    for (std::size_t i = 0; i < result.results.size() && i < result.bodies.size() && i < kMaxReplyBodies;
         ++i) {
        Json::Value object(Json::objectValue);
        bodyResultToJson(result, i, object);
        if (withBodyParts) {
            AppendSentences(result.bodies[i], object);
            AppendYunGroups(result.bodies[i], object);
        }
        bodies.append(object);
    }
    Json::Value data(Json::objectValue);
    data["bodies"] = bodies;
    data["found"] = result.found;
    Json::Value head(Json::objectValue);
    headToJson(result, head);
    data["head"] = head;
    data["pinBothChars"] = result.pinBothChars;
    data["title"] = result.title;
    data["unknowWords"] = result.unknowWords;
    data["yunBothChars"] = result.yunBothChars;
    return WriteReply(0, data, &result.message);
}

Json::Value ShiLineToJson(const ci::ShiLine& line) {
    Json::Value object(Json::objectValue);
    Json::Value match(Json::arrayValue);
    for (std::uint8_t flag : line.match) match.append(flag ? 1 : 0);
    object["match"] = match;
    object["need"] = JsonArray(line.need);
    object["rhyme"] = line.rhyme;
    object["rhymeTone"] = line.rhymeTone;
    object["text"] = line.text;
    object["tones"] = JsonArray(line.tones);
    return object;
}

void ReadFindOptions(const Json::Value& request, ci::FindOptions& options) {
    ReadFlag(request, "allowDrop", options.allowDrop);
    ReadFlag(request, "allowFill", options.allowFill);
    ReadFlag(request, "commonFirst", options.commonFirst);
    ReadRealNumber(request, "densMax", options.densMax);
    ReadRealNumber(request, "densMin", options.densMin);
    ReadWholeNumber(request, "densMode", options.densMode);
    ReadWholeNumber(request, "juMax", options.juMax);
    ReadWholeNumber(request, "juMin", options.juMin);
    ReadWholeNumber(request, "limit", options.limit);
    options.limit = std::min(options.limit, kFindLimitMax);
    ReadFlag(request, "ruOK", options.ruOK);
    ReadText(request, "yun", options.yun);
    ReadWholeNumber(request, "zhiMax", options.zhiMax);
    ReadWholeNumber(request, "zhiMin", options.zhiMin);
}

Json::Value SlotToJson(const ci::FindResult::Slot& slot) {
    Json::Value object(Json::objectValue);
    object["actualStr"] = slot.actualStr;
    object["example"] = slot.example;
    object["inputIndex"] = slot.inputIndex;
    object["num"] = slot.num;
    object["ruleStr"] = slot.ruleStr;
    object["text"] = slot.text;
    object["tip"] = slot.tip;
    object["yunType"] = slot.yunType;
    object["yunTypeName"] = slot.yunTypeName;
    return object;
}

Json::Value CandidateToJson(const ci::FindResult::Candidate& c) {
    Json::Value object(Json::objectValue);
    object["author"] = c.author;
    object["common"] = c.common;
    object["fillChars"] = c.fillChars;
    object["myChars"] = c.myChars;
    object["needFill"] = c.needFill;
    object["placed"] = c.placed;
    object["placedChars"] = c.placedChars;
    object["ratio"] = c.ratio;
    object["sentenceNum"] = c.sentenceNum;
    Json::Value slots(Json::arrayValue);
    for (const ci::FindResult::Slot& slot : c.slots) slots.append(SlotToJson(slot));
    object["slots"] = slots;
    object["subtitle"] = c.subtitle;
    object["title"] = c.title;
    object["totalChars"] = c.totalChars;
    return object;
}

Json::Value YunHitToJson(const ci::YunHit& hit) {
    Json::Value object(Json::objectValue);
    object["folder"] = hit.folder;
    object["group"] = hit.group;
    object["label"] = hit.label;
    object["table"] = hit.table;
    return object;
}

Json::Value BookToJson(const char* key, const char* name) {
    Json::Value object(Json::objectValue);
    object["count"] = g_engine->yunGroupCount(key);
    object["key"] = key;
    object["name"] = name;
    return object;
}

}  // namespace

std::string ErrJson(const std::string& message) {
    std::string reply = "{\"code\":400,\"message\":\"";
    AppendJsonStringContent(reply, message);
    return reply + "\"}";
}

std::string PingReply() {
    const bool ready = g_bEngineReady;
    const std::size_t bodies = g_engine ? g_engine->bodies.size() : 0;
    const std::size_t names = g_engine ? g_engine->names.size() : 0;
    std::string reply = "{\"code\":0,\"message\":\"success\",\"data\":{\"service\":\"qorv-server\",\"version\":\"";
    reply += kVersion;
    reply += "\",\"module\":\"ci\",\"engine\":\"";
    reply += ready ? "ready" : "no-data";
    reply += "\",\"bodies\":" + std::to_string(bodies) + ",\"names\":" + std::to_string(names);
    reply += ",\"loaded\":";
    reply += ready ? "true" : "false";
    reply += ",\"msg\":\"";
    AppendJsonStringContent(reply, g_strEngineMsg);
    reply += '"';
    // Only damaged data has warnings, so that the interface can show them;
    // the reply on sound data stays as it always was.
    if (g_engine && !g_engine->loadWarnings.empty()) {
        reply += ",\"warnings\":[";
        for (std::size_t i = 0; i < g_engine->loadWarnings.size(); ++i) {
            reply += i ? ",\"" : "\"";
            AppendJsonStringContent(reply, g_engine->loadWarnings[i]);
            reply += '"';
        }
        reply += ']';
    }
    return reply + "}}";
}

void headToJson(const ci::VerifyResult& result, Json::Value& object) {
    object["aliases"] = JsonArray(result.aliases);
    object["other"] = result.other;
    object["title"] = result.headTitle;
    object["totalBodies"] = result.totalBodies;
}

void bodyResultToJson(const ci::VerifyResult& result, std::uint64_t i, Json::Value& object) {
    const ci::VerifyResult::BodyResult& r = result.results[i];
    const ci::Body& body = result.bodies[i];
    object["credit"] = r.credit;
    if (r.dups.empty()) {
        object["dups"] = Json::Value();
    } else {
        Json::Value dups(Json::objectValue);
        for (const auto& entry : r.dups) dups[entry.first] = entry.second;
        object["dups"] = dups;
    }
    object["errorChars"] = r.errorChars;
    object["index"] = r.index;
    object["rhymeBadChars"] = r.rhymeBadChars;
    Json::Value feet(Json::arrayValue);
    for (const auto& foot : r.rhymeFeet) feet.append(RhymeFootToJson(foot));
    object["rhymeFeet"] = feet;
    object["rhymeOk"] = r.rhymeOk;
    Json::Value segs(Json::arrayValue);
    for (const auto& seg : r.rhymeSegs) segs.append(RhymeSegToJson(seg));
    object["rhymeSegs"] = segs;
    object["rhymeSummary"] = r.rhymeSummary;
    object["ruChars"] = r.ruChars;
    if (r.sentenceDetails.empty()) {
        object["sentenceDetails"] = Json::Value();
    } else {
        Json::Value details(Json::arrayValue);
        for (const auto& d : r.sentenceDetails) details.append(SentenceDetailToJson(d));
        object["sentenceDetails"] = details;
    }
    object["subtitle"] = body.subtitle;
    object["title"] = body.title;
}

void AppendYunGroups(const ci::Body& body, Json::Value& object) {
    Json::Value groups(Json::arrayValue);
    for (const ci::BodyYunGroup& g : body.yunGroups) {
        Json::Value group(Json::objectValue);
        group["feet"] = JsonArray(g.feet);
        group["no"] = g.no;
        group["pian"] = g.pian;
        group["tone"] = g.tone;
        groups.append(group);
    }
    object["yunGroups"] = groups;
}

std::string ApiVerify(const std::string& body) {
    if (!g_bEngineReady) return kEngineNotLoadedReply;
    Json::Value request;
    std::string title, text;
    if (!ParseRequestObject(body, request) || !ReadText(request, "title", title) ||
        !ReadText(request, "text", text))
        return ErrJson("need title & text");
    return CiCheckReply(g_engine->verify(title, text), true);
}

std::string ApiMatch(const std::string& body) {
    if (!g_bEngineReady) return kEngineNotLoadedReply;
    Json::Value request;
    std::string text;
    if (!ParseRequestObject(body, request) || !ReadText(request, "text", text)) return ErrJson("need text");
    return CiCheckReply(g_engine->match(text), false);
}

std::string ApiShi(const std::string& body) {
    if (!g_bEngineReady) return kEngineNotLoadedReply;
    Json::Value request;
    std::string text;
    if (!ParseRequestObject(body, request) || !ReadText(request, "text", text)) return ErrJson("need text");
    ci::ShiResult result;
    const bool ran = g_engine->verifyShi(text, result);

    Json::Value data(Json::objectValue);
    data["formatTitle"] = result.formatTitle;
    data["hit"] = result.hit;
    data["lineCount"] = result.lineCount;
    Json::Value lines(Json::arrayValue);
    for (const ci::ShiLine& line : result.lines) lines.append(ShiLineToJson(line));
    data["lines"] = lines;
    data["message"] = result.message;
    data["notes"] = JsonArray(result.notes);
    data["ok"] = result.ok;
    data["ran"] = ran;
    data["rhymeSummary"] = result.rhymeSummary;
    data["total"] = result.total;
    data["typeName"] = result.typeName;
    data["yan"] = result.yan;
    const std::string noMessage;
    return WriteReply(0, data, &noMessage);
}

std::string ApiFind(const std::string& body) {
    if (!g_bEngineReady) return kEngineNotLoadedReply;
    Json::Value request;
    std::string text;
    if (!ParseRequestObject(body, request) || !ReadText(request, "text", text)) return ErrJson("need text");
    ci::FindOptions options;
    ReadFindOptions(request, options);
    const ci::FindResult result = g_engine->findCipai(text, options);

    Json::Value data(Json::objectValue);
    Json::Value candidates(Json::arrayValue);
    for (const ci::FindResult::Candidate& c : result.candidates) candidates.append(CandidateToJson(c));
    data["candidates"] = candidates;
    data["dropNeeded"] = result.dropNeeded;
    data["found"] = result.found;
    Json::Value input(Json::arrayValue);
    for (std::size_t i = 0; i < result.input.size(); ++i) {
        Json::Value object(Json::objectValue);
        object["actualStr"] = i < result.inputActual.size() ? result.inputActual[i] : std::string();
        object["text"] = result.input[i];
        input.append(object);
    }
    data["input"] = input;
    data["inputSentences"] = result.inputSentences;
    data["pinBothChars"] = result.pinBothChars;
    data["totalMatched"] = result.totalMatched;
    data["unknowWords"] = result.unknowWords;
    data["yunBothChars"] = result.yunBothChars;
    return WriteReply(0, data, &result.message);
}

std::string ApiYun(const std::string& query) {
    if (!g_bEngineReady) return kEngineNotLoadedReply;
    const std::string ch = QueryParam(query, "ch");
    const std::string table = QueryParam(query, "table");
    Json::Value data(Json::objectValue);
    if (!ch.empty()) {
        std::vector<ci::YunHit> hits;
        g_engine->queryYunChar(ch, hits);
        data["ch"] = ch;
        Json::Value list(Json::arrayValue);
        for (const ci::YunHit& hit : hits) list.append(YunHitToJson(hit));
        data["hits"] = list;
    } else if (!table.empty()) {
        ci::YunHit hit;
        std::string simplified, traditional;
        if (!g_engine->yunGroupOf(table, LeadingInt(QueryParam(query, "group")), hit, simplified, traditional)) {
            const std::string message = "group not found";
            return WriteReply(404, Json::Value(), &message);
        }
        data = YunHitToJson(hit);
        data["simplified"] = simplified;
        data["traditional"] = traditional;
    } else {
        Json::Value tables(Json::arrayValue);
        tables.append(BookToJson("cilin", "词林正韵"));
        tables.append(BookToJson("pingshui", "平水韵"));
        data["tables"] = tables;
    }
    return WriteReply(0, data, nullptr);
}

std::string ApiSearch(const std::string& name) {
    if (!g_bEngineReady) return kEngineNotLoadedReply;
    if (name.empty()) return ErrJson("need name");
    std::vector<const ci::Body*> list;
    const bool found = g_engine->findByName(name, list);
    Json::Value data(Json::objectValue);
    Json::Value bodies(Json::arrayValue);
    for (const ci::Body* body : list) bodies.append(SearchBodyToJson(*body));
    data["bodies"] = bodies;
    data["found"] = found;
    data["name"] = name;
    return WriteReply(0, data, nullptr);
}
