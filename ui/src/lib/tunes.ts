// Tune names offered while a name is typed: the tunes most often written to.
export const commonTunes = [
  '江城子', '水调歌头', '念奴娇', '沁园春', '满江红', '浣溪沙', '蝶恋花', '临江仙', '菩萨蛮', '鹧鸪天',
  '西江月', '清平乐', '虞美人', '卜算子', '青玉案', '定风波', '如梦令', '一剪梅', '醉花阴', '点绛唇',
  '南乡子', '相见欢', '渔家傲', '踏莎行', '忆江南', '望江南', '长相思', '采桑子', '木兰花', '玉楼春',
  '声声慢', '雨霖铃', '八声甘州', '扬州慢', '苏幕遮', '少年游', '破阵子', '诉衷情', '生查子', '更漏子',
  '谒金门', '天仙子', '风入松', '唐多令', '小重山', '高阳台', '解语花', '疏影', '暗香', '齐天乐',
  '贺新郎', '摸鱼儿', '烛影摇红', '眼儿媚', '千秋岁', '乌夜啼', '减字木兰花', '阮郎归', '朝中措', '画堂春',
  '武陵春', '醉花间', '应天长', '桂枝香', '水龙吟', '永遇乐', '望海潮', '兰陵王', '玉漏迟', '粉蝶儿',
  '女冠子', '酒泉子', '醉太平', '河传', '杨柳枝', '竹枝', '浪淘沙', '忆王孙', '木兰花慢', '风流子',
]

/** Common tunes a mistyped or half-remembered name may mean: sharing a stretch of it, or two of its characters. */
export function similarTunes(name: string, most = 8): string[] {
  const wanted = name.replace(/[《》〈〉\s]/g, '')
  if (!wanted) return []
  const own = new Set(Array.from(wanted))
  const shared = (t: string) => Array.from(t).filter((c) => own.has(c)).length
  return commonTunes
    .filter((t) => t.includes(wanted) || wanted.includes(t) || shared(t) >= Math.min(2, own.size))
    .sort((a, b) => shared(b) - shared(a))
    .slice(0, most)
}
