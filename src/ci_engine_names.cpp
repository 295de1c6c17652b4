// Tune names: a title, another name or an alias leads to the bodies of the
// tunes it names.
#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "ci_engine.h"
#include "ci_engine_internal.h"

namespace ci {

const std::array<const char*, 80> kCommonTitles = {
    "江城子", "水调歌头", "念奴娇", "沁园春", "满江红", "浣溪沙", "蝶恋花", "临江仙",
    "菩萨蛮", "鹧鸪天", "西江月", "清平乐", "虞美人", "卜算子", "青玉案", "定风波",
    "如梦令", "一剪梅", "醉花阴", "点绛唇", "南乡子", "相见欢", "渔家傲", "踏莎行",
    "忆江南", "望江南", "长相思", "采桑子", "木兰花", "玉楼春", "声声慢", "雨霖铃",
    "八声甘州", "扬州慢", "苏幕遮", "少年游", "破阵子", "诉衷情", "生查子", "更漏子",
    "谒金门", "天仙子", "风入松", "唐多令", "小重山", "高阳台", "解语花", "疏影",
    "暗香", "齐天乐", "贺新郎", "摸鱼儿", "烛影摇红", "眼儿媚", "千秋岁", "乌夜啼",
    "减字木兰花", "阮郎归", "朝中措", "画堂春", "武陵春", "醉花间", "应天长", "桂枝香",
    "水龙吟", "永遇乐", "望海潮", "兰陵王", "玉漏迟", "粉蝶儿", "女冠子", "酒泉子",
    "醉太平", "河传", "杨柳枝", "竹枝", "浪淘沙", "忆王孙", "木兰花慢", "风流子",
};

bool isCommonTitle(const std::string& title) {
    // Every body the tune finder accepts asks, so the list is hashed once.
    static const std::unordered_set<std::string_view> kTitles(kCommonTitles.begin(), kCommonTitles.end());
    return kTitles.count(title) != 0;
}

namespace {

bool entryNames(const NameEntry& entry, const std::string& name) {
    if (entry.title == name || entry.other == name) return true;
    return std::any_of(entry.aliases.begin(), entry.aliases.end(),
                       [&](const NameAlias& alias) { return alias.title == name || alias.other == name; });
}

}  // namespace

bool Engine::findByName(const std::string& name, std::vector<const Body*>& out) const {
    std::vector<std::string> titles;  // distinct, in the order first matched
    for (const NameEntry& entry : names) {
        if (entryNames(entry, name) && std::find(titles.begin(), titles.end(), entry.title) == titles.end()) {
            titles.push_back(entry.title);
        }
    }
    for (const std::string& title : titles) {
        for (const Body& body : bodies) {
            if (body.title == title) out.push_back(&body);
        }
    }
    return !out.empty();
}

}  // namespace ci
