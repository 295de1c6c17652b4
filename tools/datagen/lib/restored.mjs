// Readings of the printed rhyme books that the vendored 词林正韵 lacks, put
// back where Song usage confirms them. `node usage.mjs` gathers that
// evidence from the Song ci corpus and prints these rows; they are vendored
// after review so that the generator needs no corpus. The tune bodies derive
// through these readings: over the data folder that the rows make (books and
// bodies regenerated), the script prints them again.
//
// Two kinds of row:
// - a half the transcription lacks: a character it lists in one half of a
//   part while the book, like the 平水韵, gives it both tones (跳 listed
//   oblique only, 探 level only), where the printed 平水韵 gives the missing
//   tone in a rhyme of that part. Usage confirms it with rhyme feet of that
//   tone in two poems or more, or three uses or more in fixed positions of
//   that tone in well-attested tune bodies, at least a tenth of its uses in
//   fixed positions or most of them in one word that reads so in most of
//   its own uses (料理 liáo);
// - a tone the poets give a character in most of its uses in fixed
//   positions (five at least), where the printed 平水韵 gives that tone in
//   another part (攏 in 三江, 徵 in 四纸) or the character is written for
//   one that the books read so (WRITTEN_FOR).
//
// character, the group it is restored to, the evidence: the 平水韵 rhyme or
// the character written for, then the Song usage, with the first two uses
export const RESTORED_READINGS = [
  ['汹', '第一部仄声', '洶 二肿; feet 1, fixed 5 of 5: 石孝友《玉楼春》「人语鼓声沈汹汹」 姚述尧2《临江仙》「天威汹汹变晴空」'],
  ['王', '第二部仄声', '王 二十三漾; feet 3, fixed 3 of 286: 程大昌《感皇恩》「儿孙王」 程大昌《感皇恩》「犹神王」'],
  ['行', '第二部仄声', '行 二十三漾; feet 4, fixed 50 of 1148: 李弥逊《感皇恩》「庭萱成行」 杨无咎《玉楼春》「寿数三回排第行」'],
  ['攘', '第二部仄声', '攘 二十二养; feet 3, fixed 0 of 2: 毛滂《点绛唇》「蜂劳蝶攘」 葛长庚《摸鱼儿》「一生空自劳攘」'],
  ['鞅', '第二部仄声', '鞅 二十二养; feet 0, fixed 3 of 3: 苏轼《南乡子》「绣鞅玉环游」 黄机《水调歌头》「客鞅棹还留」'],
  ['障', '第二部平声', '障 七阳; feet 1, fixed 12 of 78: 柳永《鹤冲天》「依约丹青屏障」 晏几道《浣溪沙》「碧罗团扇自障羞」'],
  ['桄', '第二部平声', '桄 七阳; feet 0, fixed 3 of 3: 朱敦儒《卜算子》「百尺桄榔树」 张元干《浣溪沙》「榕叶桄榔驿枕溪」'],
  ['离', '第三部仄声', '離 四寘 離 八霁; feet 2, fixed 12 of 585: 无名氏《渔家傲》「天然子母何曾离」 朱孙《真珠帘》「奈夜航催离」'],
  ['施', '第三部仄声', '施 四寘; feet 3, fixed 2 of 55: 晁补之《青玉案》「簇蝶罗裙休将施」 魏了翁《贺新郎》「更作无边施」'],
  ['治', '第三部仄声', '治 四寘; feet 4, fixed 17 of 35: 晁端礼《一落萦》「暂来卧治」 杨无咎《蝶恋花》「昔在仁皇当极治」'],
  ['帔', '第三部仄声', '帔 四寘; feet 1, fixed 8 of 8: 吕渭老《渔家傲》「高绊袈裟挑纸帔」 苏辙《水调歌头》「翠羽帔」'],
  ['委', '第三部平声', '委 四支; feet 3, fixed 3 of 33: 周邦彦《还京乐》「迎风漾日黄云委」 董颖《薄媚》「宝锷红委」'],
  ['迤', '第三部平声', '迤 四支; feet 5, fixed 3 of 3: 和岘《六州》「逐吹逶迤」 欧阳修《采桑子》「绿水逶迤」'],
  ['坻', '第三部平声', '坻 四支; feet 3, fixed 0 of 0: 李弥逊《沁园春》「白璧如坻」 张元干《沁园春》「白璧如坻」'],
  ['戏', '第三部平声', '戲 四支; feet 9, fixed 3 of 191: 向子諲《西江月》「绿龟叶上游戏」 董颖《薄媚》「荒芜鹿戏」'],
  ['奔', '第六部仄声', '奔 十四愿; feet 2, fixed 1 of 24: 张先《天仙子》「惊鸿奔」 欧阳修《渔家傲》「低难奔」'],
  ['反', '第七部平声', '反 十三元; feet 1, fixed 5 of 18: 晁端礼《黄鹂绕碧树》「治狱平反」 洪适《江城子》「两路平反多少事」'],
  ['曼', '第七部平声', '曼 十四寒; feet 0, fixed 3 of 10: 苏轼《蝶恋花》「天公为下曼陀雨」 赵师侠《念奴娇》「天雨曼珠」'],
  ['料', '第八部平声', '料 二萧; feet 0, fixed 7 of 84: 朱敦儒《柳梢青》「谁料年老」 辛弃疾《水调歌头》「谁要卿料理」'],
  ['跳', '第八部平声', '跳 二萧; feet 2, fixed 10 of 14: 韩元吉《水调歌头》「抚槛白鱼跳」 刘克庄《沁园春》「醉墨龙跳」'],
  ['稍', '第八部平声', '稍 三肴; feet 0, fixed 3 of 3: 李祁《鹊桥仙》「帘卷花稍香雾」 张孝忠《菩萨蛮》「娇红隐映花稍雾」'],
  ['呵', '第九部仄声', '呵 二十一个; feet 4, fixed 2 of 29: 欧阳修《醉蓬莱》「你而今休呵」 方千里《促拍满路花》「祗今问有谁呵」'],
  ['沱', '第九部仄声', '沱 二十哿; feet 0, fixed 6 of 12: 胡铨《鹧鸪天》「淡沲湖光雾縠轻」 沈端节《念奴娇》「絮满长洲春澹沲」'],
  ['娑', '第九部仄声', '娑 二十哿; feet 2, fixed 1 of 54: 刘辰翁《青玉案》「白发朱颜堪婆娑」 刘辰翁《摸鱼儿》「老夫婆娑」'],
  ['那', '第九部平声', '那 五歌; feet 4, fixed 71 of 167: 周邦彦《浣溪沙慢》「怎生那」 沈蔚《寻梅》「眼前大抵情无那」'],
  ['些', '第九部平声', '些 五歌; feet 2, fixed 113 of 126: 辛弃疾《鹧鸪天》「唤起醒松说梦些」 辛弃疾《江城子》「太忙些」'],
  ['瞑', '第十一部仄声', '瞑 二十五径; feet 4, fixed 2 of 2: 贺铸《渔家傲》「好月为人重破瞑」 叶梦得《点绛唇》「残云瞑」'],
  ['凝', '第十一部仄声', '凝 二十五径; feet 19, fixed 7 of 349: 柳永《昼夜乐》「乱云愁凝」 张先《归朝欢》「莲台香蜡残痕凝」'],
  ['留', '第十二部仄声', '留 二十六宥; feet 3, fixed 4 of 822: 曾《调笑令》「陶令篱边常宿留」 戴复古《贺新郎》「江湖宿留」'],
  ['呕', '第十二部平声', '嘔 十一尤; feet 0, fixed 3 of 3: 晁补之《千秋岁》「齐呕云绕扇」 陆游《鹧鸪天》「舻呕哑」'],
  ['祲', '第十三部仄声', '祲 二十七沁; feet 0, fixed 3 of 3: 李纲《水龙吟》「扫清氛祲」 冯取洽《贺新郎》「蜀祲淮氛犹在眼」'],
  ['探', '第十四部仄声', '探 二十八勘; feet 0, fixed 40 of 49: 张先《少年游》「常记探花人」 郑獬《好事近》「江上探春回」'],
  ['监', '第十四部仄声', '監 三十陷; feet 0, fixed 11 of 15: 宋祁《蝶恋花》「姬监拥前红簇簇」 曹勋《虞美人》「风流贺监栽培好」'],
  ['厌', '第十四部平声', '厭 十四盐; feet 12, fixed 81 of 148: 张先《江城子》「夜厌厌」 欧阳修《定风波》「年年三月病厌厌」'],
  ['拈', '第七部仄声', 'for 捻; fixed 85 of 153, 58 poets: 晏殊《玉楼春》「春葱指甲轻拢拈」 欧阳修《减字木兰花》「慢拈轻笼」'],
  ['拈', '第十八部入声', 'for 捻; fixed 85 of 153, 58 poets: 晏殊《玉楼春》「春葱指甲轻拢拈」 欧阳修《减字木兰花》「慢拈轻笼」'],
  ['拢', '第二部平声', '攏 三江; fixed 16 of 19, 13 poets: 晏殊《玉楼春》「春葱指甲轻拢拈」 欧阳修《玉楼春》「春葱指甲轻拢拈」'],
  ['徵', '第三部仄声', '徵 四纸; fixed 10 of 19, 8 poets: 苏轼《水龙吟》「嚼徵含宫」 苏轼《点绛唇》「画堂宫徵生离恨」'],
  ['蜚', '第三部平声', 'for 飛; fixed 10 of 10, 9 poets: 韩淲《水调歌头》「舆论正蜚声」 李漳《南歌子》「齐禽刷羽早蜚鸣」'],
  ['呆', '第五部仄声', 'for 騃; fixed 9 of 15, 9 poets: 周邦彦《南乡子》「痴呆一团娇」 王之道《如梦令》「娇呆最怜伊」'],
];

// Characters written for another whose reading the Song poets gave them, as
// 缲 is written for 繅: 拈 for 捻 (「轻拢慢拈」, niǎn, rhymed with 卷 and 面),
// 蜚 for 飛 (蜚声), 呆 for 騃 (痴呆, the old 俗字 of 騃).
export const WRITTEN_FOR = new Map([['拈', '捻'], ['蜚', '飛'], ['呆', '騃']]);
