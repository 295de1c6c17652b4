// The regulated-verse (shi) checker: lines, shape, best-fitting pattern,
// tone match, rhyme feet and the classic line faults.
#include "ci_engine.h"
#include "ci_engine_internal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace ci {
namespace {

// One line of the poem as cut from the text.
struct PoemLine {
    std::string text;
    std::vector<std::string> chars;
};

// Lines are the maximal runs of Chinese characters; anything else separates.
std::vector<PoemLine> cutLines(const std::string& text) {
    std::vector<PoemLine> lines;
    PoemLine current;
    std::uint64_t offset = 0;
    while (offset < text.size()) {
        std::uint64_t length = 1;
        const std::uint32_t cp = shi_utf8_cp(text, offset, length);
        if (isShiHanzi(cp)) {
            current.chars.push_back(text.substr(offset, length));
            current.text += current.chars.back();
        } else if (!current.chars.empty()) {
            lines.push_back(std::move(current));
            current = PoemLine();
        }
        offset += length;
    }
    if (!current.chars.empty()) lines.push_back(std::move(current));
    return lines;
}

// The first, third (and in seven-character lines fifth) characters are free.
bool isFreePosition(std::int32_t yan, std::size_t p) {
    if (yan == 5) return p == 0 || p == 2;
    if (yan == 7) return p == 0 || p == 2 || p == 4;
    return false;
}

std::string poemTypeName(std::int32_t yan, std::size_t lineCount) {
    const std::string prefix = yan == 5 ? "五言" : "七言";
    if (lineCount == 4) return prefix + "绝句";
    if (lineCount == 8) return prefix + "律诗";
    if (lineCount >= 10 && lineCount % 2 == 0) return prefix + "排律";
    return std::string();
}

// The shape failures, or the empty text when the poem has a valid shape.
std::string shapeProblem(const std::vector<PoemLine>& lines) {
    if (lines.empty()) return "没有读到句子";
    const std::size_t c = lines[0].chars.size();
    if (c != 5 && c != 7) {
        return "近体诗只有五言、七言两种；第一句是 " + std::to_string(c) + " 个字";
    }
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::size_t a = lines[n].chars.size();
        if (a != c) {
            return "第 " + std::to_string(n + 1) + " 句 " + std::to_string(a) + " 个字，与第一句的 " +
                   std::to_string(c) + " 字不齐";
        }
    }
    return std::string();
}

bool rhymesFirstLine(const ShiFormat& format) { return !format.yun.empty() && format.yun[0] != 0; }

struct FormatScore {
    const ShiFormat* format = nullptr;
    std::int32_t hit = -1;
    std::int32_t total = 0;
};

FormatScore scoreFormat(const ShiFormat& format, const std::vector<ShiLine>& lines, std::int32_t yan) {
    FormatScore score{&format, 0, 0};
    for (std::size_t r = 0; r < format.pattern.size() && r < lines.size(); ++r) {
        const std::vector<std::int32_t>& row = format.pattern[r];
        const std::vector<std::int32_t>& tones = lines[r].tones;
        for (std::size_t p = 0; p < row.size(); ++p) {
            const std::int32_t v = row[p];
            if (isFreePosition(yan, p) || (v != kShiOblique && v != kShiLevel)) continue;
            ++score.total;
            if (p < tones.size() && (tones[p] == v || tones[p] == kShiBoth)) ++score.hit;
        }
    }
    return score;
}

bool hasFormatOfShape(const std::vector<ShiFormat>& formats, std::int32_t yan, std::size_t lineCount) {
    return std::any_of(formats.begin(), formats.end(), [&](const ShiFormat& format) {
        return format.yan == yan && format.lines == static_cast<std::int64_t>(lineCount);
    });
}

// The best-scoring format of the poem's shape. Among equals, one whose first
// line rhymes or not as the poem's does wins, then the earlier one.
FormatScore chooseFormat(const std::vector<ShiFormat>& formats, const std::vector<ShiLine>& lines,
                         std::int32_t yan, bool firstRhymes) {
    FormatScore best;
    bool bestAgrees = false;
    for (const ShiFormat& format : formats) {
        if (format.yan != yan || format.lines != static_cast<std::int64_t>(lines.size())) continue;
        const FormatScore score = scoreFormat(format, lines, yan);
        const bool agrees = rhymesFirstLine(format) == firstRhymes;
        if (score.hit > best.hit || (score.hit == best.hit && agrees && !bestAgrees)) {
            best = score;
            bestAgrees = agrees;
        }
    }
    return best;
}

// A definite tone must equal the demand, except at a free position that does
// not end the row; an unknown or double tone fits anywhere.
std::uint8_t positionMatches(const std::vector<std::int32_t>& row, std::size_t p,
                             const std::vector<std::int32_t>& tones, std::int32_t yan) {
    if (p >= tones.size()) return 1;
    const std::int32_t tone = tones[p];
    if (tone == kShiUnknown || tone == kShiBoth) return 1;
    if (isFreePosition(yan, p) && p + 1 != row.size()) return 1;
    return tone == row[p] ? 1 : 0;
}

void fillNeedAndMatch(ShiLine& line, const std::vector<std::int32_t>& row, std::int32_t yan) {
    for (std::size_t p = 0; p < row.size(); ++p) {
        line.need.push_back(isFreePosition(yan, p) ? kShiFree : row[p]);
        line.match.push_back(positionMatches(row, p, line.tones, yan));
    }
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

std::string lineNo(std::size_t i) { return "第" + std::to_string(i + 1) + "句"; }

bool isLevelTone(std::int32_t tone) { return tone == kShiLevel || tone == kShiBoth; }

// A tone that can stand where want is demanded: an unknown or double tone can.
bool fitsTone(std::int32_t tone, std::int32_t want) {
    return tone == want || tone == kShiBoth || tone == kShiUnknown;
}

bool tailIs(const std::vector<std::int32_t>& tones, std::int32_t tone) {
    const std::size_t n = tones.size();
    return n >= 3 && tones[n - 1] == tone && tones[n - 2] == tone && tones[n - 3] == tone;
}

// 孤平: the rhyme line reads 仄平仄仄平, its one level tone before the foot
// flanked by obliques.
bool hasGuPing(const std::vector<std::int32_t>& t) {
    std::size_t start = 0;
    if (t.size() == 7) {
        start = 2;
    } else if (t.size() != 5) {
        return false;
    }
    return t[start] == kShiOblique && isLevelTone(t[start + 1]) && t[start + 2] == kShiOblique &&
           t[start + 3] == kShiOblique;
}

// --- 拗救: the departures from a line's pattern that the line itself or its
// couplet makes good -------------------------------------------------------

// The four lines of regulated verse, by their last five tones; a
// seven-character line puts two tones before them.
enum class LineKind { ZeZeEnd, PingPingRhyme, PingPingEnd, ZeZeRhyme, Other };

LineKind lineKind(const std::vector<std::int32_t>& row, std::int32_t yan) {
    if (row.size() != static_cast<std::size_t>(yan) || row.size() < 5) return LineKind::Other;
    const std::vector<std::int32_t> core(row.end() - 5, row.end());
    if (core == std::vector<std::int32_t>{1, 1, 2, 2, 1}) return LineKind::ZeZeEnd;
    if (core == std::vector<std::int32_t>{2, 2, 1, 1, 2}) return LineKind::PingPingRhyme;
    if (core == std::vector<std::int32_t>{2, 2, 2, 1, 1}) return LineKind::PingPingEnd;
    if (core == std::vector<std::int32_t>{1, 1, 1, 2, 2}) return LineKind::ZeZeRhyme;
    return LineKind::Other;
}

constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);

// A departure made good: the position it frees (none when the line already
// fits its pattern) and the note that names it.
struct Licence {
    std::size_t line = 0;
    std::size_t excused = kNoPosition;
    std::string note;
};

// Whether every position of the line fits, but perhaps the one given.
bool fitsExceptAt(const ShiLine& line, std::size_t position) {
    for (std::size_t p = 0; p < line.match.size(); ++p) {
        if (line.match[p] == 0 && p != position) return false;
    }
    return true;
}

// 特拗: 平平仄平仄 (七言 仄仄平平仄平仄) for 平平平仄仄, the third and fourth
// tones of the five swapped; the first stays free (故人具鸡黍).
bool isTeAo(const ShiLine& line, std::size_t o) {
    return line.match[o + 3] == 0 && fitsExceptAt(line, o + 3) && fitsTone(line.tones[o + 2], kShiOblique);
}

// 孤平 rescued in its own line: 仄平平仄平 (七言 仄仄仄平平仄平).
bool isGuPingRescued(const ShiLine& line, std::size_t o) {
    const std::vector<std::int32_t>& t = line.tones;
    return fitsExceptAt(line, kNoPosition) && t[o] == kShiOblique && isLevelTone(t[o + 2]);
}

// An oblique third or fourth tone in 仄仄平平仄, made good by a level third
// tone in the next line, 平平平仄平.
bool isRescuedByNextLine(const ShiLine& line, const ShiLine& next, std::size_t o) {
    const std::vector<std::int32_t>& t = line.tones;
    const bool departs = t[o + 2] == kShiOblique || t[o + 3] == kShiOblique;
    return departs && fitsExceptAt(line, o + 3) && fitsExceptAt(next, kNoPosition) &&
           isLevelTone(next.tones[o + 2]);
}

std::vector<Licence> findLicences(const ShiFormat& format, const std::vector<ShiLine>& lines, std::int32_t yan) {
    static const std::vector<std::int32_t> kNoRow;
    const auto kindOf = [&](std::size_t i) {
        return lineKind(i < format.pattern.size() ? format.pattern[i] : kNoRow, yan);
    };
    const std::size_t o = static_cast<std::size_t>(yan) - 5;
    const bool seven = yan == 7;
    std::vector<Licence> licences;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ShiLine& line = lines[i];
        if (line.tones.size() != static_cast<std::size_t>(yan)) continue;
        const LineKind kind = kindOf(i);
        if (kind == LineKind::PingPingEnd && line.rhymeTone == 0 && isTeAo(line, o)) {
            licences.push_back({i, o + 3, lineNo(i) + (seven ? "特拗（仄仄平平仄平仄）" : "特拗（平平仄平仄）")});
        }
        if (kind == LineKind::PingPingRhyme && line.rhymeTone == kShiLevel && isGuPingRescued(line, o)) {
            licences.push_back({i, kNoPosition,
                                lineNo(i) + (seven ? "孤平自救（仄仄仄平平仄平）" : "孤平自救（仄平平仄平）")});
        }
        const bool opensCouplet = i % 2 == 0 && i + 1 < lines.size();
        if (opensCouplet && kind == LineKind::ZeZeEnd && line.rhymeTone == 0 &&
            kindOf(i + 1) == LineKind::PingPingRhyme && lines[i + 1].rhymeTone == kShiLevel &&
            isRescuedByNextLine(line, lines[i + 1], o)) {
            const std::size_t excused = line.match[o + 3] == 0 ? o + 3 : kNoPosition;
            licences.push_back({i, excused, lineNo(i) + "拗，" + lineNo(i + 1) + (seven ? "第五字" : "第三字") + "平声救"});
        }
    }
    return licences;
}

// --- 粘 and 对: the second tone of a line against its neighbours ------------

// The second tone of a line when it is definite, else 0.
std::int32_t keyTone(const ShiLine& line) {
    if (line.tones.size() < 2) return kShiUnknown;
    const std::int32_t tone = line.tones[1];
    return tone == kShiLevel || tone == kShiOblique ? tone : kShiUnknown;
}

std::string toneWord(std::int32_t tone) { return tone == kShiLevel ? "平声" : "仄声"; }

// 失对 within a couplet: both lines keep the same second tone; 失粘 between
// couplets: the couplet's first line does not keep the second tone of the
// line before it.
std::vector<std::string> coupletNotes(const std::vector<ShiLine>& lines, std::size_t first) {
    std::vector<std::string> notes;
    if (first + 1 >= lines.size()) return notes;
    const std::string pair = "第" + std::to_string(first + 1) + "、" + std::to_string(first + 2) + "句";  // 第3、4句
    const std::int32_t opening = keyTone(lines[first]);
    if (first > 0) {
        const std::int32_t before = keyTone(lines[first - 1]);
        if (before != kShiUnknown && opening != kShiUnknown && before != opening) {
            notes.push_back(pair + "失粘（第二字与第" + std::to_string(first) + "句平仄相反）");
        }
    }
    const std::int32_t closing = keyTone(lines[first + 1]);
    if (opening != kShiUnknown && opening == closing) {
        notes.push_back(pair + "失对（第二字同为" + toneWord(opening) + "）");
    }
    return notes;
}

std::vector<std::string> lineNotes(const ShiLine& line, std::size_t i) {
    std::vector<std::string> notes;
    const std::vector<std::int32_t>& t = line.tones;
    if (tailIs(t, kShiLevel)) {
        notes.push_back(lineNo(i) + "三平尾（末三字皆平），近体诗忌");
    } else if (tailIs(t, kShiOblique)) {
        notes.push_back(lineNo(i) + "三仄尾（末三字皆仄）");
    }
    if (line.rhymeTone == kShiLevel && hasGuPing(t)) {
        notes.push_back(lineNo(i) + "犯孤平（韵句成了「仄平仄仄平」，须在本句或对句拗救）");
    }
    return notes;
}

// Per couplet: its 粘 and 对, then each line's faults and its 拗救.
void addLineNotes(const std::vector<ShiLine>& lines, const std::vector<Licence>& licences,
                  std::vector<std::string>& notes) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i % 2 == 0) {
            for (std::string& note : coupletNotes(lines, i)) notes.push_back(std::move(note));
        }
        for (std::string& note : lineNotes(lines[i], i)) notes.push_back(std::move(note));
        for (const Licence& licence : licences) {
            if (licence.line == i) notes.push_back(licence.note);
        }
    }
}

// --- Rhyme feet -------------------------------------------------------------

struct Foot {
    std::size_t line = 0;
    std::string ch;
    std::vector<YunHit> hits;
};

// The last characters of the first line (a foot when the pattern rhymes it)
// and of every second line.
std::vector<Foot> candidateFeet(const Engine& engine, const std::vector<PoemLine>& poem) {
    std::vector<Foot> feet;
    for (std::size_t i = 0; i < poem.size(); i += i == 0 ? 1 : 2) {
        Foot foot{i, poem[i].chars.back(), {}};
        engine.queryYunChar(foot.ch, foot.hits);
        feet.push_back(std::move(foot));
    }
    return feet;
}

// The foot that most feet rhyme with, through either book: the rhyme the
// feet share. The earliest wins among equals.
std::size_t rhymeAnchor(const std::vector<Foot>& feet) {
    std::size_t anchor = 0;
    std::size_t most = 0;
    for (std::size_t a = 0; a < feet.size(); ++a) {
        std::size_t partners = 0;
        for (const Foot& other : feet) partners += hitsShareGroup(feet[a].hits, other.hits) ? 1 : 0;
        if (partners > most) {
            most = partners;
            anchor = a;
        }
    }
    return anchor;
}

// Whether the first line's last character rhymes with what the feet share.
bool firstLineRhymes(const std::vector<Foot>& candidates) {
    return hitsShareGroup(candidates.front().hits, candidates[rhymeAnchor(candidates)].hits);
}

std::vector<std::string> foldersIn(const std::vector<YunHit>& hits, const std::string& table) {
    std::vector<std::string> folders;
    for (const YunHit& hit : hits) {
        if (hit.table == table) folders.push_back(hit.folder);
    }
    return folders;
}

// The 平水韵 rhymes every foot is in, in book order.
std::vector<std::string> commonPingShui(const std::vector<Foot>& feet) {
    std::vector<std::string> common = foldersIn(feet.front().hits, "平水韵");
    for (const Foot& foot : feet) {
        const std::vector<std::string> own = foldersIn(foot.hits, "平水韵");
        std::vector<std::string> kept;
        for (const std::string& folder : common) {
            if (!folder.empty() && std::find(own.begin(), own.end(), folder) != own.end()) kept.push_back(folder);
        }
        common = std::move(kept);
    }
    return common;
}

std::string firstFolderIn(const std::vector<YunHit>& hits, const std::string& table) {
    for (const YunHit& hit : hits) {
        if (hit.table == table) return hit.folder;
    }
    return std::string();
}

// "平水韵 <rhyme>" when every foot is in that rhyme (the first of pingShui,
// the rhymes they share, in book order), else "词林正韵 <part>" when the
// first parts of all feet agree, else empty.
std::string sharedRhymeGroup(const std::vector<Foot>& feet, const std::vector<std::string>& pingShui) {
    if (!pingShui.empty()) return "平水韵 " + pingShui.front();
    const std::string part = firstFolderIn(feet.front().hits, "词林正韵");
    for (const Foot& foot : feet) {
        if (part.empty() || firstFolderIn(foot.hits, "词林正韵") != part) return std::string();
    }
    return "词林正韵 " + part;
}

// The rhyme of one foot with its book's name, as the shi check names rhymes:
// the 词林正韵 part first, else the 平水韵 rhyme; empty in neither book.
std::string namedRhymeOf(const Foot& foot) {
    for (const char* book : {"词林正韵", "平水韵"}) {
        const std::string folder = firstFolderIn(foot.hits, book);
        if (!folder.empty()) return std::string(book) + " " + folder;
    }
    return std::string();
}

// 邻韵: feet that rhyme through 词林正韵 or through one another but share no
// rhyme of 平水韵, each named under the rhyme that most of the feet not yet
// named are in, the rhymes in book order: 「邻韵：衰 四支，回、来 十灰」. Empty
// when a foot is in no 平水韵 rhyme, which leaves it nothing to be named by.
std::string neighbourRhymeNote(const std::vector<Foot>& feet) {
    std::map<std::int32_t, std::string> rhymes;  // 平水韵 index → name
    for (const Foot& foot : feet) {
        bool inPingShui = false;
        for (const YunHit& hit : foot.hits) {
            if (hit.table != "平水韵") continue;
            rhymes.emplace(hit.group, hit.folder);
            inPingShui = true;
        }
        if (!inPingShui) return std::string();
    }
    const auto holds = [](const Foot& foot, std::int32_t group) {
        return std::any_of(foot.hits.begin(), foot.hits.end(),
                           [&](const YunHit& hit) { return hit.table == "平水韵" && hit.group == group; });
    };
    // Among rhymes of as many feet, the one nearest in the book to a rhyme
    // already named: neighbouring rhymes stand side by side (东 冬, 庚 青).
    std::map<std::int32_t, std::vector<std::string>> named;
    const auto distanceToNamed = [&](std::int32_t group) {
        std::int32_t nearest = std::numeric_limits<std::int32_t>::max();
        for (const auto& done : named) nearest = std::min(nearest, std::abs(done.first - group));
        return nearest;
    };
    std::vector<bool> done(feet.size(), false);
    for (std::size_t left = feet.size(); left > 0;) {
        std::int32_t best = 0;
        std::size_t most = 0;
        for (const auto& rhyme : rhymes) {
            std::size_t holders = 0;
            for (std::size_t f = 0; f < feet.size(); ++f) holders += !done[f] && holds(feet[f], rhyme.first) ? 1 : 0;
            const bool nearer = holders == most && distanceToNamed(rhyme.first) < distanceToNamed(best);
            if (holders > most || nearer) {
                most = holders;
                best = rhyme.first;
            }
        }
        for (std::size_t f = 0; f < feet.size(); ++f) {
            if (done[f] || !holds(feet[f], best)) continue;
            named[best].push_back(feet[f].ch);
            done[f] = true;
            --left;
        }
    }
    std::vector<std::string> groups;
    for (const auto& group : named) groups.push_back(joined(group.second, "、") + " " + rhymes[group.first]);
    return "邻韵：" + joined(groups, "，");
}

}  // namespace

bool Engine::verifyShi(const std::string& text, ShiResult& result) const {
    result = ShiResult();
    const std::vector<PoemLine> poem = cutLines(text);
    result.message = shapeProblem(poem);
    if (!result.message.empty()) return false;

    const std::int32_t yan = static_cast<std::int32_t>(poem[0].chars.size());
    const std::size_t lineCount = poem.size();
    result.yan = yan;
    result.lineCount = static_cast<std::int32_t>(lineCount);
    result.typeName = poemTypeName(yan, lineCount);
    if (result.typeName.empty()) {
        result.message =
            "句数是 " + std::to_string(lineCount) + "；近体诗是四句（绝句）或八句（律诗），排律须为偶数句";
        return false;
    }

    for (const PoemLine& source : poem) {
        ShiLine line;
        line.text = source.text;
        for (const std::string& ch : source.chars) {
            bool ping = false;
            bool ze = false;
            shiCharSign(ch, ping, ze);
            line.tones.push_back(shiTone(ping, ze));
        }
        result.lines.push_back(std::move(line));
    }

    // Checked first: the feet are compared pairwise, which only a poem of a
    // known shape, and so of a bounded length, can afford.
    if (!hasFormatOfShape(shiFormats, yan, lineCount)) {
        result.message = "没有找到 " + std::to_string(yan) + "言 " + std::to_string(lineCount) + " 句的谱";
        return false;
    }
    const std::vector<Foot> candidates = candidateFeet(*this, poem);
    const bool firstRhymes = firstLineRhymes(candidates);
    const FormatScore best = chooseFormat(shiFormats, result.lines, yan, firstRhymes);
    const ShiFormat& format = *best.format;
    result.formatTitle = format.title;
    result.hit = best.hit;
    result.total = best.total;

    static const std::vector<std::int32_t> kNoRow;
    for (std::size_t i = 0; i < lineCount; ++i) {
        ShiLine& line = result.lines[i];
        fillNeedAndMatch(line, i < format.pattern.size() ? format.pattern[i] : kNoRow, yan);
        line.rhymeTone = i < format.yun.size() ? format.yun[i] : 0;
    }
    const std::vector<Licence> licences = findLicences(format, result.lines, yan);
    for (const Licence& licence : licences) {
        if (licence.excused != kNoPosition) result.lines[licence.line].match[licence.excused] = 1;
    }

    // The feet: every second line, and the first when its pattern asks for a
    // rhyme and its last character rhymes with what the others share; a
    // first line that does not is an unrhymed first line.
    std::vector<Foot> feet = candidates;
    if (!rhymesFirstLine(format) || !firstRhymes) feet.erase(feet.begin());
    for (const Foot& foot : feet) result.lines[foot.line].rhyme = shiYunName(foot.ch);

    const Foot& anchor = feet[rhymeAnchor(feet)];
    std::vector<std::string> offRhyme;
    for (const Foot& foot : feet) {
        if (&foot != &anchor && !hitsShareGroup(anchor.hits, foot.hits)) offRhyme.push_back(foot.ch);
    }
    if (!offRhyme.empty()) {
        const std::string list = joined(offRhyme, "、");
        result.rhymeSummary = "出韵：" + list + " 与其它韵脚不同部";
        result.notes.push_back("出韵：" + list);
    } else {
        const std::vector<std::string> pingShui = commonPingShui(feet);
        const std::string group = sharedRhymeGroup(feet, pingShui);
        if (!group.empty()) {
            const std::string bareName = group.substr(group.find(' ') + 1);
            for (ShiLine& line : result.lines) {
                if (!line.rhyme.empty()) line.rhyme = bareName;
            }
        }
        // With no group all feet share, the summary names the second line's
        // rhyme, with its book like every rhyme the check names.
        const auto secondLine = std::find_if(feet.begin(), feet.end(), [](const Foot& f) { return f.line == 1; });
        const std::string named = !group.empty() ? group : secondLine != feet.end() ? namedRhymeOf(*secondLine) : "";
        result.rhymeSummary = "全篇用韵：韵脚同属 " + named + "（" + std::to_string(feet.size()) + " 个韵脚）";
        if (pingShui.empty()) {
            const std::string note = neighbourRhymeNote(feet);
            if (!note.empty()) result.notes.push_back(note);
        }
    }

    addLineNotes(result.lines, licences, result.notes);

    bool allMatch = true;
    for (const ShiLine& line : result.lines) {
        for (std::uint8_t flag : line.match) allMatch = allMatch && flag == 1;
    }
    result.ok = offRhyme.empty() && allMatch;
    return true;
}

}  // namespace ci
