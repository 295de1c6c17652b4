// Shapes of the server's JSON replies. Keys are the server's own.

export interface Envelope<T> {
  code: number
  message?: string
  data?: T | null
}

export interface Ping {
  service: string
  version: string
  module: string
  engine: string
  bodies: number
  names: number
  loaded: boolean
  msg: string
  /** Only from a program whose data files are damaged: each names a file and what will not work. */
  warnings?: string[]
}

/** One sentence of a tune body, as the tune search and the ci check write it. */
export interface BodySentence {
  rules: number[]
  text: string
  tip: string
  yun?: number
}

export interface BodyYunGroup {
  feet: number[]
  no: number
  pian: number
  tone: string
}

export interface TuneBody {
  author: string
  number: number
  sentences: BodySentence[]
  subtitle: string
  title: string
  yunGroups: BodyYunGroup[]
}

export interface SearchData {
  bodies: TuneBody[]
  found: boolean
  name: string
}

export interface SentenceDetail {
  actualStr: string
  errChars: string[]
  errPos: number[]
  footChar: string
  ruleStr: string
  text: string
  tip: string
  yunBad: boolean
  yunBadNote: string
  yunBu: string
  yunHits: string[]
  yunType: number
  yunTypeName: string
}

export interface RhymeFoot {
  bad: boolean
  bu: string
  buLabel: string
  ch: string
  seg: number
  sent: number
}

export interface RhymeSeg {
  bu: string
  buLabel: string
  feet: number
  judged: boolean
  top: number
  type: string
}

export interface BodyResult {
  credit: number
  dups: Record<string, number> | null
  errorChars: string
  index: number
  rhymeBadChars: string
  rhymeFeet: RhymeFoot[]
  rhymeOk: boolean
  rhymeSegs: RhymeSeg[]
  rhymeSummary: string
  ruChars: string
  sentenceDetails: SentenceDetail[] | null
  subtitle: string
  title: string
  /** Present in the verify reply only. */
  sentences?: BodySentence[]
  /** Present in the verify reply only. */
  yunGroups?: BodyYunGroup[]
}

export interface Head {
  aliases: string[]
  other: string
  title: string
  totalBodies: number
}

export interface CheckData {
  bodies: BodyResult[]
  found: boolean
  head: Head
  pinBothChars: string
  title: string
  unknowWords: string
  yunBothChars: string
}

export interface ShiLine {
  match: number[]
  need: number[]
  rhyme: string
  rhymeTone: number
  text: string
  tones: number[]
}

export interface ShiData {
  formatTitle: string
  hit: number
  lineCount: number
  lines: ShiLine[]
  message: string
  notes: string[]
  ok: boolean
  ran: boolean
  rhymeSummary: string
  total: number
  typeName: string
  yan: number
}

export interface FindRequest {
  text: string
  allowDrop: boolean
  allowFill: boolean
  commonFirst: boolean
  ruOK: boolean
  densMax: number
  densMin: number
  densMode: number
  juMax: number
  juMin: number
  limit: number
  yun: string
  zhiMax: number
  zhiMin: number
}

export interface FindSlot {
  actualStr: string
  example: string
  inputIndex: number
  num: number
  ruleStr: string
  text: string
  tip: string
  yunType: number
  yunTypeName: string
}

export interface FindCandidate {
  author: string
  common: boolean
  fillChars: number
  myChars: number
  needFill: number
  placed: number
  placedChars: number
  ratio: number
  sentenceNum: number
  slots: FindSlot[]
  subtitle: string
  title: string
  totalChars: number
}

export interface FindData {
  candidates: FindCandidate[]
  dropNeeded: boolean
  found: boolean
  input: { actualStr: string; text: string }[]
  inputSentences: number
  pinBothChars: string
  totalMatched: number
  unknowWords: string
  yunBothChars: string
}

export interface YunHit {
  folder: string
  group: number
  label: string
  table: string
}

export interface YunCharData {
  ch: string
  hits: YunHit[]
}

export interface YunGroupData {
  folder: string
  group: number
  label: string
  simplified: string
  table: string
  traditional: string
}

export type BookKey = 'cilin' | 'pingshui'

export interface YunBooksData {
  tables: { count: number; key: BookKey; name: string }[]
}
