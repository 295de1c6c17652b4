// The JSON API: the settings it reads, the fixed replies, the ping reply and
// the handlers of the checks and lookups with the JSON form of their results.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "shici_standalone.h"

// This version appears in the console banner, the "--version" output and the ping reply.
const char kVersion[] = "1.6.2";

// The engine pointer is null until LoadEngine runs. PingReply checks it for null, while the
// handlers check g_bEngineReady instead.
ci::Engine* g_engine = nullptr;
bool g_bEngineReady = false;
std::string g_strEngineMsg;
// These defaults hold only until main writes the folders chosen from the command line.
std::string g_strDataDir = "data";
std::string g_strWebRoot = ".";

// The fixed replies are ready-made JSON text and are returned unchanged. The code field inside the
// body is 500, 404 or 400 as written.
const char kEngineNotLoadedReply[] = "{\"code\":500,\"message\":\"engine data not loaded\"}";
const char kNoSuchApiReply[] = "{\"code\":404,\"message\":\"no such api\"}";
const char kInternalErrorReply[] = "{\"code\":500,\"message\":\"internal error\"}";
const char kBusyReply[] = "{\"code\":400,\"message\":\"server busy\"}";

namespace {

// The most body results a ci check reply lists.
constexpr std::size_t kMaxReplyBodies = 20;

// The reply envelope around the data that writeData writes; message is left
// out when null.
template <typename WriteData>
std::string WriteReply(int code, const std::string* message, WriteData writeData) {
    std::string reply;
    {
        // The writer lives in this inner block so that it is destroyed before reply is returned;
        // only then does the string hold exactly the text.
        JsonWriter json(reply);
        json.beginObject();
        // The members go in the ascending byte order the writer requires: "code" < "data" <
        // "message".
        json.member("code", code);
        json.key("data");
        writeData(json);
        if (message) json.member("message", *message);
        json.endObject();
    }
    return reply;
}

void WriteSentence(const ci::Sentence& sentence, JsonWriter& json) {
    json.beginObject();
    // No more positions than the sentence has rules: its stated length may be
    // absurd (a damaged data file), and the reply must stay its body's size.
    json.key("rules");
    json.beginArray();
    // For example, num 7 with 8 rules gives 7 positions, and rule[7] then becomes "yun". num 10
    // with 8 rules gives 8 positions and no "yun". A negative num gives none.
    const std::int64_t ruled = std::min<std::int64_t>(sentence.num, sentence.rule.size());
    for (std::int64_t j = 0; j < ruled; ++j) json.value(sentence.rule[j]);
    json.endArray();
    json.member("text", sentence.text);
    json.member("tip", sentence.tip);
    // "yun" is the rule entry just past the sentence's positions, and it is written only when that
    // entry exists.
    if (sentence.num >= 0 && sentence.rule.size() > static_cast<std::size_t>(sentence.num))
        json.member("yun", sentence.rule[sentence.num]);
    json.endObject();
}

void WriteSentences(const ci::Body& body, JsonWriter& json) {
    json.listMember("sentences", body.sentences, WriteSentence);
}

void WriteSearchBody(const ci::Body& body, JsonWriter& json) {
    json.beginObject();
    // The member order author, number, sentences, subtitle, title, yunGroups is ascending by key.
    // WriteSentences and AppendYunGroups supply their members at these points.
    json.member("author", body.author);
    json.member("number", body.number);
    WriteSentences(body, json);
    json.member("subtitle", body.subtitle);
    json.member("title", body.title);
    AppendYunGroups(body, json);
    json.endObject();
}

void WriteSentenceDetail(const ci::VerifyResult::BodyResult::SentenceDetail& d, JsonWriter& json) {
    json.beginObject();
    json.member("actualStr", d.actualStr);
    json.arrayMember("errChars", d.errChars);
    json.arrayMember("errPos", d.errPos);
    json.member("footChar", d.footChar);
    json.member("ruleStr", d.ruleStr);
    json.member("text", d.text);
    json.member("tip", d.tip);
    json.member("yunBad", d.yunBad);
    json.member("yunBadNote", d.yunBadNote);
    json.member("yunBu", d.yunBu);
    json.arrayMember("yunHits", d.yunHits);
    json.member("yunType", d.yunType);
    json.member("yunTypeName", d.yunTypeName);
    json.endObject();
}

void WriteRhymeFoot(const ci::VerifyResult::BodyResult::RhymeFoot& foot, JsonWriter& json) {
    json.beginObject();
    json.member("bad", foot.bad);
    json.member("bu", foot.bu);
    json.member("buLabel", foot.buLabel);
    json.member("ch", foot.ch);
    json.member("seg", foot.seg);
    json.member("sent", foot.sent);
    json.endObject();
}

void WriteRhymeSeg(const ci::VerifyResult::BodyResult::RhymeSeg& seg, JsonWriter& json) {
    json.beginObject();
    json.member("bu", seg.bu);
    json.member("buLabel", seg.buLabel);
    json.member("feet", seg.feet);
    json.member("judged", seg.judged);
    json.member("top", seg.top);
    json.member("type", seg.type);
    json.endObject();
}

void WriteShiLine(const ci::ShiLine& line, JsonWriter& json) {
    json.beginObject();
    json.key("match");
    json.beginArray();
    // The match flags go out as the numbers 0 and 1, not as JSON booleans.
    for (std::uint8_t flag : line.match) json.value(flag ? 1 : 0);
    json.endArray();
    json.arrayMember("need", line.need);
    json.member("rhyme", line.rhyme);
    json.member("rhymeTone", line.rhymeTone);
    json.member("text", line.text);
    json.arrayMember("tones", line.tones);
    json.endObject();
}

void ReadFindOptions(const Json::Value& request, ci::FindOptions& options) {
    // A member that is absent or of the wrong kind leaves the default that FindOptions already
    // holds.
    ReadFlag(request, "allowDrop", options.allowDrop);
    ReadFlag(request, "allowFill", options.allowFill);
    ReadFlag(request, "commonFirst", options.commonFirst);
    ReadRealNumber(request, "densMax", options.densMax);
    ReadRealNumber(request, "densMin", options.densMin);
    ReadWholeNumber(request, "densMode", options.densMode);
    ReadWholeNumber(request, "juMax", options.juMax);
    ReadWholeNumber(request, "juMin", options.juMin);
    ReadWholeNumber(request, "limit", options.limit);
    // The cap is applied after reading, so it also covers the default. For example, a requested
    // limit of 500 becomes 100. Values of zero or below pass through unchanged.
    options.limit = std::min(options.limit, kFindLimitMax);
    ReadFlag(request, "ruOK", options.ruOK);
    ReadText(request, "yun", options.yun);
    ReadWholeNumber(request, "zhiMax", options.zhiMax);
    ReadWholeNumber(request, "zhiMin", options.zhiMin);
}

void WriteSlot(const ci::FindResult::Slot& slot, JsonWriter& json) {
    json.beginObject();
    json.member("actualStr", slot.actualStr);
    json.member("example", slot.example);
    json.member("inputIndex", slot.inputIndex);
    json.member("num", slot.num);
    json.member("ruleStr", slot.ruleStr);
    json.member("text", slot.text);
    json.member("tip", slot.tip);
    json.member("yunType", slot.yunType);
    json.member("yunTypeName", slot.yunTypeName);
    json.endObject();
}

void WriteCandidate(const ci::FindResult::Candidate& c, JsonWriter& json) {
    json.beginObject();
    json.member("author", c.author);
    json.member("common", c.common);
    json.member("fillChars", c.fillChars);
    json.member("myChars", c.myChars);
    json.member("needFill", c.needFill);
    json.member("placed", c.placed);
    json.member("placedChars", c.placedChars);
    json.member("ratio", c.ratio);
    json.member("sentenceNum", c.sentenceNum);
    json.listMember("slots", c.slots, WriteSlot);
    json.member("subtitle", c.subtitle);
    json.member("title", c.title);
    json.member("totalChars", c.totalChars);
    json.endObject();
}

// The members of a rhyme group's hit, up to "label"; "table" follows.
void WriteHitHead(const ci::YunHit& hit, JsonWriter& json) {
    // WriteHitHead is shared by WriteYunHit and YunGroupReply. YunGroupReply puts "simplified"
    // between "label" and "table" to keep the keys ascending, which is why "table" is left out
    // here.
    json.member("folder", hit.folder);
    json.member("group", hit.group);
    json.member("label", hit.label);
}

void WriteYunHit(const ci::YunHit& hit, JsonWriter& json) {
    json.beginObject();
    WriteHitHead(hit, json);
    json.member("table", hit.table);
    json.endObject();
}

void WriteBook(const char* key, const char* name, JsonWriter& json) {
    json.beginObject();
    // The count is asked of the engine for each rhyme book's key.
    json.member("count", g_engine->yunGroupCount(key));
    json.member("key", key);
    json.member("name", name);
    json.endObject();
}

}  // namespace

std::string ErrJson(const std::string& message) {
    // The error reply is built by hand, with only the message escaped. A 400 code here differs
    // from the HTTP status, which Route decides.
    std::string reply = "{\"code\":400,\"message\":\"";
    AppendJsonStringContent(reply, message);
    return reply + "\"}";
}

std::string PingReply() {
    // The ready flag is read once, so "engine" and "loaded" always agree.
    const bool ready = g_bEngineReady;
    // g_engine may still be null, and then both counts are 0.
    const std::size_t bodies = g_engine ? g_engine->bodies.size() : 0;
    const std::size_t names = g_engine ? g_engine->names.size() : 0;
    // This reply is built by hand in a fixed member order (code, message, data), not in the key
    // order of the JsonWriter replies.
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
            // A comma goes before every warning except the first.
            reply += i ? ",\"" : "\"";
            AppendJsonStringContent(reply, g_engine->loadWarnings[i]);
            reply += '"';
        }
        reply += ']';
    }
    // The reply closes the data object and then the outer object.
    return reply + "}}";
}

void headToJson(const ci::VerifyResult& result, JsonWriter& json) {
    json.beginObject();
    json.arrayMember("aliases", result.aliases);
    json.member("other", result.other);
    json.member("title", result.headTitle);
    json.member("totalBodies", result.totalBodies);
    json.endObject();
}

void bodyResultToJson(const ci::VerifyResult& result, std::uint64_t i, bool withBodyParts, JsonWriter& json) {
    // The caller must keep i below the sizes of both results and bodies; CiCheckReply does this.
    const ci::VerifyResult::BodyResult& r = result.results[i];
    const ci::Body& body = result.bodies[i];
    json.beginObject();
    json.member("credit", r.credit);
    json.key("dups");
    // An empty map is written as null, not as {}.
    if (r.dups.empty()) {
        json.null();
    } else {
        // The map's order is ascending unsigned byte order, as keys are written.
        json.beginObject();
        for (const auto& entry : r.dups) json.member(entry.first, entry.second);
        json.endObject();
    }
    json.member("errorChars", r.errorChars);
    json.member("index", r.index);
    json.member("rhymeBadChars", r.rhymeBadChars);
    json.listMember("rhymeFeet", r.rhymeFeet, WriteRhymeFoot);
    json.member("rhymeOk", r.rhymeOk);
    json.listMember("rhymeSegs", r.rhymeSegs, WriteRhymeSeg);
    json.member("rhymeSummary", r.rhymeSummary);
    json.member("ruChars", r.ruChars);
    json.key("sentenceDetails");
    if (r.sentenceDetails.empty()) {
        json.null();
    } else {
        json.beginArray();
        for (const auto& d : r.sentenceDetails) WriteSentenceDetail(d, json);
        json.endArray();
    }
    // With body parts, "sentences" falls between "sentenceDetails" and "subtitle", and "yunGroups"
    // comes after "title", so the key order holds either way.
    if (withBodyParts) WriteSentences(body, json);
    json.member("subtitle", body.subtitle);
    json.member("title", body.title);
    if (withBodyParts) AppendYunGroups(body, json);
    json.endObject();
}

void AppendYunGroups(const ci::Body& body, JsonWriter& json) {
    json.key("yunGroups");
    json.beginArray();
    for (const ci::BodyYunGroup& g : body.yunGroups) {
        json.beginObject();
        json.arrayMember("feet", g.feet);
        json.member("no", g.no);
        json.member("pian", g.pian);
        json.member("tone", g.tone);
        json.endObject();
    }
    json.endArray();
}

std::string CiCheckReply(const ci::VerifyResult& result, bool withBodyParts) {
    // The check's own message becomes the envelope's "message".
    return WriteReply(0, &result.message, [&](JsonWriter& json) {
        json.beginObject();
        json.key("bodies");
        json.beginArray();
        // The loop stops at the shorter of the two lists and at kMaxReplyBodies. For example, 35
        // results give 20 entries, while "totalBodies" in the head still comes from the result.
        for (std::size_t i = 0;
             i < result.results.size() && i < result.bodies.size() && i < kMaxReplyBodies; ++i)
            bodyResultToJson(result, i, withBodyParts, json);
        json.endArray();
        json.member("found", result.found);
        json.key("head");
        headToJson(result, json);
        json.member("pinBothChars", result.pinBothChars);
        json.member("title", result.title);
        json.member("unknowWords", result.unknowWords);
        json.member("yunBothChars", result.yunBothChars);
        json.endObject();
    });
}

std::string ShiReply(const ci::ShiResult& result, bool ran) {
    const std::string noMessage;
    // The envelope then carries an empty "message". The check's own message goes inside data
    // instead.
    return WriteReply(0, &noMessage, [&](JsonWriter& json) {
        json.beginObject();
        json.member("formatTitle", result.formatTitle);
        json.member("hit", result.hit);
        json.member("lineCount", result.lineCount);
        json.listMember("lines", result.lines, WriteShiLine);
        json.member("message", result.message);
        json.arrayMember("notes", result.notes);
        json.member("ok", result.ok);
        json.member("ran", ran);
        json.member("rhymeSummary", result.rhymeSummary);
        json.member("total", result.total);
        json.member("typeName", result.typeName);
        json.member("yan", result.yan);
        json.endObject();
    });
}

std::string FindReply(const ci::FindResult& result) {
    return WriteReply(0, &result.message, [&](JsonWriter& json) {
        json.beginObject();
        json.listMember("candidates", result.candidates, WriteCandidate);
        json.member("dropNeeded", result.dropNeeded);
        json.member("found", result.found);
        json.key("input");
        json.beginArray();
        for (std::size_t i = 0; i < result.input.size(); ++i) {
            json.beginObject();
            // inputActual may be shorter than input; the missing entries are written as an empty
            // string.
            json.member("actualStr", i < result.inputActual.size() ? result.inputActual[i] : std::string());
            json.member("text", result.input[i]);
            json.endObject();
        }
        json.endArray();
        json.member("inputSentences", result.inputSentences);
        json.member("pinBothChars", result.pinBothChars);
        json.member("totalMatched", result.totalMatched);
        json.member("unknowWords", result.unknowWords);
        json.member("yunBothChars", result.yunBothChars);
        json.endObject();
    });
}

std::string YunCharReply(const std::string& ch, const std::vector<ci::YunHit>& hits) {
    return WriteReply(0, nullptr, [&](JsonWriter& json) {
        json.beginObject();
        json.member("ch", ch);
        json.listMember("hits", hits, WriteYunHit);
        json.endObject();
    });
}

std::string YunGroupReply(const ci::YunHit& hit, const std::string& simplified, const std::string& traditional) {
    return WriteReply(0, nullptr, [&](JsonWriter& json) {
        json.beginObject();
        WriteHitHead(hit, json);
        json.member("simplified", simplified);
        json.member("table", hit.table);
        json.member("traditional", traditional);
        json.endObject();
    });
}

std::string SearchReply(const std::string& name, bool found, const std::vector<const ci::Body*>& list) {
    return WriteReply(0, nullptr, [&](JsonWriter& json) {
        json.beginObject();
        json.listMember("bodies", list,
                        [](const ci::Body* body, JsonWriter& writer) { WriteSearchBody(*body, writer); });
        json.member("found", found);
        json.member("name", name);
        json.endObject();
    });
}

std::string ApiVerify(const std::string& body) {
    // Each handler checks the data first, so nothing is parsed while the engine is not loaded.
    if (!g_bEngineReady) return kEngineNotLoadedReply;
    Json::Value request;
    std::string title, text;
    // ReadText fails when a member is missing or is not a string, so either fault gives the same
    // 400 reply.
    if (!ParseRequestObject(body, request) || !ReadText(request, "title", title) ||
        !ReadText(request, "text", text))
        return ErrJson("need title & text");
    // verify's reply includes each body's sentences and rhyme groups; match's reply leaves them
    // out.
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
    // The result is written even when ran is false. ran tells the interface whether the check took
    // place.
    const bool ran = g_engine->verifyShi(text, result);
    return ShiReply(result, ran);
}

std::string ApiFind(const std::string& body) {
    if (!g_bEngineReady) return kEngineNotLoadedReply;
    Json::Value request;
    std::string text;
    if (!ParseRequestObject(body, request) || !ReadText(request, "text", text)) return ErrJson("need text");
    ci::FindOptions options;
    ReadFindOptions(request, options);
    return FindReply(g_engine->findCipai(text, options));
}

std::string ApiYun(const std::string& query) {
    if (!g_bEngineReady) return kEngineNotLoadedReply;
    const std::string ch = QueryParam(query, "ch");
    const std::string table = QueryParam(query, "table");
    // "ch" takes precedence over "table". When neither is given, the reply lists the rhyme books.
    if (!ch.empty()) {
        std::vector<ci::YunHit> hits;
        g_engine->queryYunChar(ch, hits);
        return YunCharReply(ch, hits);
    }
    if (!table.empty()) {
        ci::YunHit hit;
        std::string simplified, traditional;
        // A missing or non-numeric "group" reads as 0 through LeadingInt.
        if (!g_engine->yunGroupOf(table, LeadingInt(QueryParam(query, "group")), hit, simplified, traditional)) {
            const std::string message = "group not found";
            // A group that is not found gets code 404 inside the body, with data set to null.
            return WriteReply(404, &message, [](JsonWriter& json) { json.null(); });
        }
        return YunGroupReply(hit, simplified, traditional);
    }
    return WriteReply(0, nullptr, [](JsonWriter& json) {
        json.beginObject();
        json.key("tables");
        json.beginArray();
        // The array order is cilin, then pingshui; this order is not subject to the key ordering.
        WriteBook("cilin", "词林正韵", json);
        WriteBook("pingshui", "平水韵", json);
        json.endArray();
        json.endObject();
    });
}

std::string ApiSearch(const std::string& name) {
    if (!g_bEngineReady) return kEngineNotLoadedReply;
    // An empty name is refused before the engine is asked.
    if (name.empty()) return ErrJson("need name");
    std::vector<const ci::Body*> list;
    const bool found = g_engine->findByName(name, list);
    return SearchReply(name, found, list);
}
