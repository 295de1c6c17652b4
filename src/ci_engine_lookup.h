// Character lookups answered from indexes built once by load, and the plain
// table scans that define their answers. An index answers only what it can
// answer exactly; everything else goes to the scan, so both give the same
// results for every text. The tables are read-only after load: a table
// replaced or resized since (tests fill tables by hand) is no longer covered
// and its lookups scan, but a row edited in place goes unnoticed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ci_engine.h"

namespace ci {

// The reference answers, read straight from the tables on every call.
namespace plain {
bool findCiValue(const Engine& engine, const std::string& text, std::vector<std::int32_t>& out);
bool findPingShuiValue(const Engine& engine, const std::string& text, std::vector<std::int32_t>& out);
std::string hanziYun(const Engine& engine, const std::string& ch);
std::string zhongGuYun(const Engine& engine, const std::string& ch);
}  // namespace plain

// Which table buffer, of which size, an index was built from.
class TableStamp {
public:
    TableStamp() = default;
    template <typename Row>
    explicit TableStamp(const std::vector<Row>& table) : data_(table.data()), size_(table.size()) {}

    template <typename Row>
    bool matches(const std::vector<Row>& table) const {
        return data_ == table.data() && size_ == table.size();
    }

private:
    const void* data_ = nullptr;
    std::size_t size_ = 0;
};

// Groups of one rhyme book by the texts their cleaned lists contain. Since
// the book lookups are byte-substring searches, the index holds every single
// byte of the lists and every complete multi-byte character found at any
// byte offset, which answers exactly the texts of those two shapes. Texts of
// other shapes are searched in the cleaned lists, kept from the build.
struct BookIndex {
    TableStamp stamp;
    std::array<std::vector<std::int32_t>, 256> groupsByByte;
    std::unordered_map<std::string, std::vector<std::int32_t>> groupsByChar;
    std::vector<std::string> cleanedLists;  // per group: simplified, then traditional

    static BookIndex build(const std::vector<YunGroup>& groups);
    static BookIndex build(const std::vector<PingShuiGroup>& groups);

    // The ascending indices of the groups holding text, or nullptr when the
    // text has a shape the index does not answer.
    const std::vector<std::int32_t>* groupsHolding(const std::string& text) const;
    // The same answer for every text; false when no group holds it.
    bool findGroups(const std::string& text, std::vector<std::int32_t>& out) const;
};

struct ToneFlags {
    bool level = false;
    bool oblique = false;
};

// Level and oblique flags per character; a character not listed has neither.
struct ToneIndex {
    std::unordered_map<std::string, ToneFlags> flagsByChar;

    ToneFlags flagsOf(const std::string& ch) const;
};

// Modern readings of hanzi.json, folded per character.
struct HanziIndex {
    TableStamp stamp;
    ToneIndex tones;

    static HanziIndex build(const std::vector<HanziEntry>& rows);
};

// The reading chain's answer for every character that starts a chain: the
// keys of the rename, traditional-form, head and spelling tables. Any other
// character meets no row on its way and has no reading.
struct ReadingChainIndex {
    TableStamp renameStamp, fanJianStamp, hanziFjStamp, fanToQieStamp, fanQieStamp;
    ToneIndex tones;

    static ReadingChainIndex build(const Engine& engine);
    bool covers(const Engine& engine) const;
};

// The body sentences as the tune finder sees them: each sentence's length
// and rule pattern (which positions ask for a level or an oblique tone; the
// bodies share a few hundred), and of each body whether its tune is a common
// one and which rhymes its sentences carry. Built once at load over the body
// table, or for one search over a table changed since.
struct SentenceShapes {
    struct Pattern {
        std::int32_t num = 0;
        std::string marks;  // per position '1' oblique, '2' level, '0' free; free ones at the end left off
    };
    // The rhyme types over a body's whole sentence list.
    struct Rhymes {
        std::int32_t rhymed = 0;  // sentences that rhyme at all
        bool level = false;       // some level-tone rhyme
        bool oblique = false;     // some oblique-tone rhyme
        bool change = false;      // some change of rhyme
    };
    TableStamp stamp;
    std::vector<Pattern> patterns;
    std::vector<std::int32_t> patternOf;   // per sentence of every body, in table order
    std::vector<std::size_t> firstOf;      // per body, the place of its first sentence in patternOf
    std::vector<bool> common;              // per body
    std::vector<Rhymes> rhymes;            // per body

    static SentenceShapes build(const std::vector<Body>& bodies);
};

// A second engine with the same tables that answers every lookup by the
// plain scans, since its tables are not the ones any index was built from:
// the reference that the indexed engine's results and speed are held to.
std::unique_ptr<Engine> scanningCopy(const Engine& engine);

struct LookupIndex {
    BookIndex cilin;
    BookIndex pingShui;
    HanziIndex hanzi;
    ReadingChainIndex chain;
    SentenceShapes shapes;

    static std::shared_ptr<const LookupIndex> build(const Engine& engine);
};

}  // namespace ci
