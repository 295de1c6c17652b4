// Well-known poems offered by each view's 示例 button, one after another.

export interface CiExample { title: string; text: string }

export const ciExamples: CiExample[] = [
  { title: '如梦令', text: '常记溪亭日暮，沉醉不知归路。兴尽晚回舟，误入藕花深处。争渡，争渡，惊起一滩鸥鹭。' },
  { title: '浣溪沙', text: '一曲新词酒一杯，去年天气旧亭台。夕阳西下几时回？\n无可奈何花落去，似曾相识燕归来。小园香径独徘徊。' },
  {
    title: '念奴娇',
    text: '大江东去，浪淘尽，千古风流人物。故垒西边，人道是，三国周郎赤壁。乱石穿空，惊涛拍岸，卷起千堆雪。江山如画，一时多少豪杰。\n'
      + '遥想公瑾当年，小乔初嫁了，雄姿英发。羽扇纶巾，谈笑间，樯橹灰飞烟灭。故国神游，多情应笑我，早生华发。人生如梦，一尊还酹江月。',
  },
  {
    title: '虞美人',
    text: '春花秋月何时了？往事知多少。小楼昨夜又东风，故国不堪回首月明中。\n雕栏玉砌应犹在，只是朱颜改。问君能有几多愁？恰似一江春水向东流。',
  },
]

export const matchExamples: string[] = [
  '明月几时有？把酒问青天。不知天上宫阙，今夕是何年。我欲乘风归去，又恐琼楼玉宇，高处不胜寒。起舞弄清影，何似在人间。\n'
    + '转朱阁，低绮户，照无眠。不应有恨，何事长向别时圆？人有悲欢离合，月有阴晴圆缺，此事古难全。但愿人长久，千里共婵娟。',
  '春花秋月何时了？往事知多少。小楼昨夜又东风，故国不堪回首月明中。\n雕栏玉砌应犹在，只是朱颜改。问君能有几多愁？恰似一江春水向东流。',
  '常记溪亭日暮，沉醉不知归路。兴尽晚回舟，误入藕花深处。争渡，争渡，惊起一滩鸥鹭。',
]

export const findExamples: string[] = [
  '明月几时有，把酒问青天',
  '小楼昨夜又东风，故国不堪回首月明中',
  '人生若只如初见，何事秋风悲画扇',
]

export const shiExamples: string[] = [
  '国破山河在，城春草木深。\n感时花溅泪，恨别鸟惊心。\n烽火连三月，家书抵万金。\n白头搔更短，浑欲不胜簪。',
  '白日依山尽，黄河入海流。\n欲穷千里目，更上一层楼。',
  '两个黄鹂鸣翠柳，一行白鹭上青天。\n窗含西岭千秋雪，门泊东吴万里船。',
]

export const yunExamples: string[] = ['东', '月', '看', '家', '思']

export const puExamples: string[] = ['念奴娇', '浣溪沙', '水调歌头', '如梦令', '醉花阴']

/** Cycles through a list: each call gives the next entry. */
export function cycler<T>(list: T[]): () => T {
  let next = 0
  return () => {
    const item = list[next % list.length]
    next++
    return item
  }
}
