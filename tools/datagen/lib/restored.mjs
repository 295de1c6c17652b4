// Halves of the 词林正韵 that the vendored transcription lacks: characters it
// lists in one half of a part while the book, like the 平水韵, gives them
// both tones (跳 listed oblique only, 探 level only). A character is restored
// only where the printed 平水韵 gives the missing tone in a rhyme of that part
// and Song usage confirms it: rhyme feet of that tone in two poems or more,
// or three uses or more in fixed positions of that tone in well-attested
// tune bodies, at least a tenth of its uses in fixed positions. `node
// usage.mjs` gathers that evidence from the Song ci corpus and prints these
// rows; they are vendored after review so that the generator needs no corpus.
// The tune bodies derive through these readings: over the data folder that
// the rows make (books and bodies regenerated), the script prints them again.
//
// character, the group it is restored to, the evidence: the 平水韵 rhyme,
// then the feet and the uses in fixed positions of the missing tone (of all
// the character's uses in fixed positions), with the first of them
export const RESTORED_HALVES = [
  ['汹', '第一部仄声', '洶 二肿; feet 1, fixed 6 of 6: 石孝友《玉楼春》「人语鼓声沈汹汹」 杨无咎《蓦山溪》「人汹汹」'],
  ['王', '第二部仄声', '王 二十三漾; feet 2, fixed 5 of 309: 程大昌《感皇恩》「儿孙王」 程大昌《感皇恩》「犹神王」'],
  ['行', '第二部仄声', '行 二十三漾; feet 4, fixed 53 of 1271: 李弥逊《感皇恩》「庭萱成行」 杨无咎《玉楼春》「寿数三回排第行」'],
  ['攘', '第二部仄声', '攘 二十二养; feet 3, fixed 0 of 2: 毛滂《点绛唇》「蜂劳蝶攘」 葛长庚《摸鱼儿》「一生空自劳攘」'],
  ['鞅', '第二部仄声', '鞅 二十二养; feet 0, fixed 3 of 3: 苏轼《南乡子》「绣鞅玉环游」 黄机《水调歌头》「客鞅棹还留」'],
  ['障', '第二部平声', '障 七阳; feet 1, fixed 12 of 81: 柳永《鹤冲天》「依约丹青屏障」 晏几道《浣溪沙》「碧罗团扇自障羞」'],
  ['桄', '第二部平声', '桄 七阳; feet 0, fixed 3 of 3: 朱敦儒《卜算子》「百尺桄榔树」 张元干《浣溪沙》「榕叶桄榔驿枕溪」'],
  ['阆', '第二部平声', '閬 七阳; feet 0, fixed 3 of 16: 史浩《如梦令》「此是神仙阆苑」 汪莘《贺新郎》「阆风玄圃」'],
  ['离', '第三部仄声', '離 四寘 離 八霁; feet 2, fixed 16 of 702: 无名氏《渔家傲》「天然子母何曾离」 朱孙《真珠帘》「奈夜航催离」'],
  ['施', '第三部仄声', '施 四寘; feet 3, fixed 2 of 57: 晁补之《青玉案》「簇蝶罗裙休将施」 魏了翁《贺新郎》「更作无边施」'],
  ['治', '第三部仄声', '治 四寘; feet 4, fixed 19 of 38: 晁端礼《一落萦》「暂来卧治」 杨无咎《蝶恋花》「昔在仁皇当极治」'],
  ['帔', '第三部仄声', '帔 四寘; feet 1, fixed 8 of 8: 吕渭老《渔家傲》「高绊袈裟挑纸帔」 苏辙《水调歌头》「翠羽帔」'],
  ['只', '第三部平声', '只 四支 只 四支; feet 0, fixed 61 of 239: 晏几道《更漏子》「愁多只自知」 苏轼《满庭芳》「算只君与长江」'],
  ['委', '第三部平声', '委 四支; feet 3, fixed 4 of 35: 周邦彦《还京乐》「迎风漾日黄云委」 董颖《薄媚》「宝锷红委」'],
  ['迤', '第三部平声', '迤 四支; feet 5, fixed 5 of 6: 和岘《六州》「逐吹逶迤」 欧阳修《采桑子》「绿水逶迤」'],
  ['坻', '第三部平声', '坻 四支; feet 3, fixed 0 of 0: 李弥逊《沁园春》「白璧如坻」 张元干《沁园春》「白璧如坻」'],
  ['戏', '第三部平声', '戲 四支; feet 9, fixed 6 of 207: 向子諲《西江月》「绿龟叶上游戏」 董颖《薄媚》「荒芜鹿戏」'],
  ['奔', '第六部仄声', '奔 十四愿; feet 2, fixed 1 of 32: 张先《天仙子》「惊鸿奔」 欧阳修《渔家傲》「低难奔」'],
  ['反', '第七部平声', '反 十三元; feet 1, fixed 5 of 19: 晁端礼《黄鹂绕碧树》「治狱平反」 洪适《江城子》「两路平反多少事」'],
  ['蹇', '第七部平声', '蹇 十三元; feet 0, fixed 3 of 12: 袁去华《水龙吟》「蹇驴觅句」 林正大《江城子》「落日蹇驴」'],
  ['宛', '第七部平声', '宛 十三元; feet 0, fixed 8 of 30: 黄裳《满庭芳》「宛转下天来」 贺铸《蝶恋花》「为问宛溪桥畔柳」'],
  ['拌', '第七部平声', '拌 十四寒; feet 0, fixed 3 of 5: 熊禾《贺新郎》「拌绝艳」 方岳《念奴娇》「且拌春醉」'],
  ['曼', '第七部平声', '曼 十四寒; feet 0, fixed 3 of 11: 苏轼《蝶恋花》「天公为下曼陀雨」 赵师侠《念奴娇》「天雨曼珠」'],
  ['料', '第八部平声', '料 二萧; feet 0, fixed 11 of 99: 叶梦得《水龙吟》「使君料理」 朱敦儒《柳梢青》「谁料年老」'],
  ['跳', '第八部平声', '跳 二萧; feet 2, fixed 16 of 20: 韩元吉《水调歌头》「抚槛白鱼跳」 刘克庄《沁园春》「醉墨龙跳」'],
  ['稍', '第八部平声', '稍 三肴; feet 0, fixed 3 of 3: 李祁《鹊桥仙》「帘卷花稍香雾」 张孝忠《菩萨蛮》「娇红隐映花稍雾」'],
  ['呵', '第九部仄声', '呵 二十一个; feet 4, fixed 2 of 37: 欧阳修《醉蓬莱》「你而今休呵」 方千里《促拍满路花》「祗今问有谁呵」'],
  ['娑', '第九部仄声', '娑 二十哿; feet 2, fixed 1 of 55: 刘辰翁《青玉案》「白发朱颜堪婆娑」 刘辰翁《摸鱼儿》「老夫婆娑」'],
  ['那', '第九部平声', '那 五歌; feet 4, fixed 122 of 232: 周邦彦《浣溪沙慢》「怎生那」 沈蔚《寻梅》「眼前大抵情无那」'],
  ['些', '第九部平声', '些 五歌; feet 2, fixed 135 of 151: 辛弃疾《鹧鸪天》「唤起醒松说梦些」 辛弃疾《江城子》「太忙些」'],
  ['瞑', '第十一部仄声', '瞑 二十五径; feet 4, fixed 2 of 2: 贺铸《渔家傲》「好月为人重破瞑」 叶梦得《点绛唇》「残云瞑」'],
  ['凝', '第十一部仄声', '凝 二十五径; feet 19, fixed 11 of 440: 柳永《昼夜乐》「乱云愁凝」 张先《归朝欢》「莲台香蜡残痕凝」'],
  ['留', '第十二部仄声', '留 二十六宥; feet 3, fixed 8 of 939: 曾《调笑令》「陶令篱边常宿留」 戴复古《贺新郎》「江湖宿留」'],
  ['呕', '第十二部平声', '嘔 十一尤; feet 0, fixed 4 of 4: 晁补之《千秋岁》「齐呕云绕扇」 蔡伸《青玉案》「橹声呕轧」'],
  ['祲', '第十三部仄声', '祲 二十七沁; feet 0, fixed 3 of 3: 李纲《水龙吟》「扫清氛祲」 冯取洽《贺新郎》「蜀祲淮氛犹在眼」'],
  ['探', '第十四部仄声', '探 二十八勘; feet 0, fixed 43 of 56: 张先《少年游》「常记探花人」 郑獬《好事近》「江上探春回」'],
  ['监', '第十四部仄声', '監 三十陷; feet 0, fixed 12 of 17: 宋祁《蝶恋花》「姬监拥前红簇簇」 魏了翁《水调歌头》「风流老监在此」'],
  ['厌', '第十四部平声', '厭 十四盐; feet 12, fixed 82 of 156: 张先《江城子》「夜厌厌」 欧阳修《定风波》「年年三月病厌厌」'],
];
