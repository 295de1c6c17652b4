// The verse engine: reference data (tunes, rhyme books, readings, shi
// patterns) loaded once, then only read, and the checks built on it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ci {

// ---------------------------------------------------------------------------
// Tunes and their bodies
// ---------------------------------------------------------------------------

struct Sentence {
    std::int32_t num = 0;             // characters (positions) of the sentence
    std::string text;                 // the line of the body's example poem
    std::vector<std::uint8_t> rule;   // rule code per position, then an optional rhyme-type byte
    std::string tip;
};

struct BodyYunGroup {
    std::int32_t no = 0;
    std::int32_t pian = 0;
    std::string tone;                 // the group's rhyme label
    std::vector<std::int32_t> feet;   // 1-based sentence numbers ending on this rhyme
};

struct Body {
    std::string title;
    std::string subtitle;
    std::string author;
    std::int32_t sentenceNum = 0;     // as the file states it
    std::vector<Sentence> sentences;
    std::int32_t number = 0;          // sum of the sentences' num
    std::vector<BodyYunGroup> yunGroups;
};

struct NameAlias {
    std::string title;
    std::string other;
};

struct NameEntry {
    std::string title;
    std::string other;
    std::vector<NameAlias> aliases;
};

// ---------------------------------------------------------------------------
// Characters and rhyme books
// ---------------------------------------------------------------------------

struct HanziEntry {
    std::string chr;
    std::string sound;                // pinyin
    std::uint8_t level = 0;
};

struct YunGroup {                     // one group of 词林正韵
    std::string simplified;
    std::string traditional;
    std::string folder;               // part name, 第一部 … 第十九部
    std::string label;
    std::int32_t bu = 0;              // part number 1 … 19
    bool ru = false;                  // entering-tone group
};

struct PingShuiGroup {                // one group of 平水韵
    std::string simplified;
    std::string traditional;
    std::string name;                 // 一东 …; empty past the 106 names
};

struct ShiFormat {
    std::int32_t yan = 0;
    std::int32_t lines = 0;
    std::string title;
    std::vector<std::vector<std::int32_t>> pattern;
    std::vector<std::int32_t> yun;
};

struct YunHit {
    std::string table;                // "词林正韵" or "平水韵"
    std::int32_t group = 0;
    std::string folder;
    std::string label;
};

// ---------------------------------------------------------------------------
// Input of the ci checks
// ---------------------------------------------------------------------------

struct InputInfo {
    std::int32_t hanziCount = 0;
    std::vector<std::string> chars;          // one 3-byte character each
    std::vector<std::uint8_t> charTones;     // character tone code per character
};

// ---------------------------------------------------------------------------
// Result of a ci check (verify, match)
// ---------------------------------------------------------------------------

struct VerifyResult {
    struct BodyResult {
        struct SentenceDetail {
            std::string text;
            std::string ruleStr;
            std::string actualStr;
            std::int32_t yunType = 0;
            std::string yunTypeName;
            std::string footChar;
            std::vector<std::string> yunHits;
            std::string yunBu;
            bool yunBad = false;
            std::string yunBadNote;
            std::vector<std::int32_t> errPos;
            std::vector<std::string> errChars;
            std::string tip;
        };
        struct RhymeFoot {
            std::int32_t sent = 0;
            std::int32_t seg = 0;
            std::string ch;
            std::string bu;
            std::string buLabel;
            bool bad = false;
        };
        struct RhymeSeg {
            std::string type;
            std::string bu;
            std::string buLabel;
            std::int32_t feet = 0;
            std::int32_t top = 0;
            bool judged = false;
            bool consistent = true;
        };

        std::int32_t index = -1;
        std::int32_t credit = 0;
        std::string errorChars;
        std::string ruChars;
        std::map<std::string, std::int32_t> dups;
        std::vector<SentenceDetail> sentenceDetails;
        std::vector<RhymeFoot> rhymeFeet;
        std::vector<RhymeSeg> rhymeSegs;
        bool rhymeOk = true;
        std::string rhymeSummary;
        std::string rhymeBadChars;
    };

    bool found = false;
    std::string message;
    std::string title;
    std::string headTitle;
    std::string other;
    std::vector<std::string> aliases;
    std::int32_t totalBodies = 0;
    std::vector<Body> bodies;
    std::vector<BodyResult> results;
    std::string unknowWords;
    std::string yunBothChars;
    std::string pinBothChars;
};

// ---------------------------------------------------------------------------
// Result of a shi check
// ---------------------------------------------------------------------------

struct ShiLine {
    std::string text;
    std::vector<std::int32_t> tones;
    std::vector<std::int32_t> need;
    std::vector<std::uint8_t> match;
    std::int32_t rhymeTone = 0;
    std::string rhyme;
};

struct ShiResult {
    bool ok = false;
    std::int32_t yan = 0;
    std::int32_t lineCount = 0;
    std::string typeName;
    std::string formatTitle;
    std::int32_t hit = 0;
    std::int32_t total = 0;
    std::string rhymeSummary;
    std::vector<ShiLine> lines;
    std::vector<std::string> notes;
    std::string message;
};

// ---------------------------------------------------------------------------
// Tune finder: request and result
// ---------------------------------------------------------------------------

// What the finder looks for; a request starts from these defaults.
struct FindOptions {
    bool ruOK = true;                 // carried with the request; changes no result
    bool allowFill = true;            // a body may have sentences left for the writer
    bool allowDrop = true;            // input sentences that fit nowhere may be left out
    bool commonFirst = true;          // common tunes first among candidates that place as many lines
    std::int32_t zhiMin = 0;          // bounds on the body's characters; 0: none
    std::int32_t zhiMax = 0;
    std::int32_t juMin = 0;           // bounds on the body's sentences; 0: none
    std::int32_t juMax = 0;
    std::string yun;                  // "ping", "zhe", "huan", anything else: no condition
    std::int32_t densMode = 0;        // 1: rhymes per 100 characters, 2: per 100 sentences
    double densMin = 0;
    double densMax = 0;
    std::int32_t limit = 30;          // below 1 means 30
};

struct FindResult {
    // One body sentence, with the input sentence placed there, if any.
    struct Slot {
        std::int32_t inputIndex = -1;
        std::string text;
        std::string actualStr;
        std::string ruleStr;
        std::string example;
        std::int32_t num = 0;
        std::int32_t yunType = 0;
        std::string yunTypeName;
        std::string tip;
    };
    // One body that can hold the input.
    struct Candidate {
        std::string title;
        std::string subtitle;
        std::string author;
        std::int32_t sentenceNum = 0;
        std::int32_t totalChars = 0;
        std::int32_t placed = 0;
        std::int32_t needFill = 0;
        std::int32_t placedChars = 0;
        std::int32_t fillChars = 0;
        std::int32_t myChars = 0;
        double ratio = 0.0;
        bool common = false;
        std::vector<Slot> slots;
    };

    bool found = false;
    std::string message;
    std::int32_t inputSentences = 0;
    std::vector<std::string> input;
    std::vector<std::string> inputActual;
    std::string unknowWords;
    std::string yunBothChars;
    std::string pinBothChars;
    std::vector<Candidate> candidates;
    std::int32_t totalMatched = 0;
    bool dropNeeded = false;
};

// ---------------------------------------------------------------------------
// The engine
// ---------------------------------------------------------------------------

struct LookupIndex;

class Engine {
public:
    struct FanJian {
        std::string jianti;
        std::string fanti;
    };
    struct FanQie {
        std::int32_t id = 0;
        std::string fanqie;
        std::string shengmu;
        std::string yunmu;
        std::uint8_t soundLevel = 0;  // 'a' marks a level tone
        std::string she;
        std::uint8_t kaihe = 0;
        std::uint8_t level = 0;
    };
    struct FanToQie {
        std::string zitou;
        std::int32_t fanqieId = 0;
        std::int32_t zitouId = 0;
    };
    struct RenameMap {
        std::string chr;
        std::string fanti;
    };
    struct HanziFj {
        std::string chr;
        std::int32_t zitouId = 0;
    };

    Engine();
    ~Engine();

    // ---- data and lookups ----
    bool load(const std::string& dir);

    bool findByName(const std::string& name, std::vector<const Body*>& out) const;

    std::string hanziYun(const std::string& ch) const;
    std::string zhongGuYun(const std::string& ch) const;
    std::string debugCharYun(const std::string& ch) const;

    std::string preHandle(const std::string& text) const;
    std::vector<std::string> splitInputToSentences(const std::string& text) const;

    bool findCiValue(const std::string& text, std::vector<std::int32_t>& out) const;
    bool findPingShuiValue(const std::string& text, std::vector<std::int32_t>& out) const;
    bool wordIsRu(const std::string& ch) const;
    void queryYunChar(const std::string& ch, std::vector<YunHit>& hits) const;
    bool yunGroupOf(const std::string& book, std::int32_t index, YunHit& hit,
                    std::string& simplified, std::string& traditional) const;
    std::int32_t yunGroupCount(const std::string& book) const;
    std::vector<std::string> yunHitTexts(const std::string& ch) const;

    bool shiCharSign(const std::string& ch, bool& ping, bool& ze) const;
    std::string shiYunName(const std::string& ch) const;
    bool shiSameYun(const std::string& a, const std::string& b) const;

    void parseInputData(const std::string& text, InputInfo& info, std::string& yunBothChars,
                        std::string& pinBothChars, std::string& unknowWords) const;

    // ---- ci checks ----
    VerifyResult::BodyResult buildBodyResult(const Body& body, const InputInfo& input) const;
    void analyzeRhyme(VerifyResult::BodyResult& result, const Body& body) const;
    VerifyResult verify(const std::string& tuneName, const std::string& text) const;
    VerifyResult match(const std::string& text) const;
    bool calcIsOK(const std::vector<std::vector<std::uint8_t>>& toneGroups, const Body& body) const;

    // ---- shi checker and tune finder ----
    bool verifyShi(const std::string& text, ShiResult& result) const;
    FindResult findCipai(const std::string& text, const FindOptions& options) const;

    // ---- tables, in file order ----
    // Filled by load and only read afterwards: the character lookups answer
    // from indexes that load builds over them.
    std::vector<Body> bodies;
    std::vector<NameEntry> names;
    std::vector<HanziEntry> hanzi;
    std::vector<YunGroup> cilinGroups;
    std::vector<PingShuiGroup> pingShuiGroups;
    std::vector<ShiFormat> shiFormats;
    std::vector<FanJian> fanJian;
    std::vector<FanQie> fanQie;
    std::vector<FanToQie> fanToQie;
    std::vector<RenameMap> renameMap;
    std::vector<HanziFj> hanziFj;

    // What load found wrong with the data folder, one line each naming the
    // file and what will not work; empty for sound data.
    std::vector<std::string> loadWarnings;

private:
    // Character lookups built by load over the tables above (ci_engine_lookup.h).
    std::shared_ptr<const LookupIndex> lookupIndex_;
};

}  // namespace ci
