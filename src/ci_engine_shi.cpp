// The regulated-verse (shi) checker: lines, shape, best-fitting pattern,
// tone match, rhyme feet and the classic line faults.
#include "ci_engine.h"
#include "ci_engine_internal.h"

#include <cstdint>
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

// The best-scoring format of the poem's shape; earlier formats win ties.
FormatScore chooseFormat(const std::vector<ShiFormat>& formats, const std::vector<ShiLine>& lines,
                         std::int32_t yan) {
    FormatScore best;
    for (const ShiFormat& format : formats) {
        if (format.yan != yan || format.lines != static_cast<std::int64_t>(lines.size())) continue;
        const FormatScore score = scoreFormat(format, lines, yan);
        if (score.hit > best.hit) best = score;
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
    return t[start] == kShiOblique && (t[start + 1] == kShiLevel || t[start + 1] == kShiBoth) &&
           t[start + 2] == kShiOblique && t[start + 3] == kShiOblique;
}

void addLineNotes(const std::vector<ShiLine>& lines, std::vector<std::string>& notes) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        const std::vector<std::int32_t>& t = lines[i].tones;
        if (tailIs(t, kShiLevel)) {
            notes.push_back("第" + n + "句三平尾（末三字皆平），近体诗忌");
        } else if (tailIs(t, kShiOblique)) {
            notes.push_back("第" + n + "句三仄尾（末三字皆仄）");
        }
        if (lines[i].rhymeTone == kShiLevel && hasGuPing(t)) {
            notes.push_back("第" + n + "句犯孤平（韵句成了「仄平仄仄平」，须在本句或对句拗救）");
        }
    }
}

// The folder shared by the first hits of every foot in one book, or empty.
std::string commonFolder(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        if (folder.empty() || folder != folders.front()) return std::string();
    }
    return folders.empty() ? std::string() : folders.front();
}

std::string firstFolderIn(const std::vector<YunHit>& hits, const std::string& table) {
    for (const YunHit& hit : hits) {
        if (hit.table == table) return hit.folder;
    }
    return std::string();
}

// "词林正韵 <part>" or "平水韵 <rhyme>" when the first hits of all feet agree.
std::string sharedRhymeGroup(const Engine& engine, const std::vector<std::string>& feet) {
    std::vector<std::string> cilin;
    std::vector<std::string> pingShui;
    for (const std::string& foot : feet) {
        std::vector<YunHit> hits;
        engine.queryYunChar(foot, hits);
        cilin.push_back(firstFolderIn(hits, "词林正韵"));
        pingShui.push_back(firstFolderIn(hits, "平水韵"));
    }
    const std::string cilinFolder = commonFolder(cilin);
    if (!cilinFolder.empty()) return "词林正韵 " + cilinFolder;
    const std::string pingShuiFolder = commonFolder(pingShui);
    if (!pingShuiFolder.empty()) return "平水韵 " + pingShuiFolder;
    return std::string();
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

    const FormatScore best = chooseFormat(shiFormats, result.lines, yan);
    if (best.format == nullptr) {
        result.message = "没有找到 " + std::to_string(yan) + "言 " + std::to_string(lineCount) + " 句的谱";
        return false;
    }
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

    // The feet: the even lines always, the first line when its mark asks for a rhyme.
    std::vector<std::size_t> footLines;
    if (!format.yun.empty() && format.yun[0] != 0) footLines.push_back(0);
    for (std::size_t i = 1; i < lineCount; i += 2) footLines.push_back(i);
    std::vector<std::string> feet;
    for (std::size_t i : footLines) {
        feet.push_back(poem[i].chars.back());
        result.lines[i].rhyme = shiYunName(feet.back());
    }

    std::vector<std::string> offRhyme;
    for (std::size_t f = 1; f < feet.size(); ++f) {
        if (!shiSameYun(feet[0], feet[f])) offRhyme.push_back(feet[f]);
    }
    if (!offRhyme.empty()) {
        const std::string list = joined(offRhyme, "、");
        result.rhymeSummary = "出韵：" + list + " 与其它韵脚不同部";
        result.notes.push_back("出韵：" + list);
    } else {
        const std::string group = sharedRhymeGroup(*this, feet);
        if (!group.empty()) {
            const std::string bareName = group.substr(group.find(' ') + 1);
            for (ShiLine& line : result.lines) {
                if (!line.rhyme.empty()) line.rhyme = bareName;
            }
        }
        result.rhymeSummary = "全篇用韵：韵脚同属 " + (group.empty() ? result.lines[1].rhyme : group) + "（" +
                              std::to_string(feet.size()) + " 个韵脚）";
    }

    addLineNotes(result.lines, result.notes);

    bool allMatch = true;
    for (const ShiLine& line : result.lines) {
        for (std::uint8_t flag : line.match) allMatch = allMatch && flag == 1;
    }
    result.ok = offRhyme.empty() && allMatch;
    return true;
}

}  // namespace ci
