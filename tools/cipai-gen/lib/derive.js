'use strict';
// Bodies of a tune from its poems: poems of one length form a body; a
// sentence-length signature used by enough of them gets a body of its own.
const { deriveRules, mayBeSwapped, writesOtherShape, credit, RULE, MIN_POEMS_FOR_STATISTICS } = require('./rules');
const { deriveRhymes, rhymeToneOf, footOffsets, groupLabel, needsGroups, YUN, FEW_POEMS } = require('./rhymes');
const { subtitle, stanzaBreak } = require('./caption');
const { sentenceTips } = require('./tips');
const { admittingTones, unrhymedFeet } = require('./canonical');
const { schemeOf, rhymesOfScheme, disagreements } = require('./schemes');
const { splitSentences } = require('./corpus');

// A signature gets a body of its own when at least this share of the poems
// of its length use it (and at least MIN_POEMS_FOR_STATISTICS poems).
const OWN_BODY_SHARE = 0.15;
// A length attested by few poems and well below the tune's main length is
// taken for a fragment or a damaged text, not a body. A longer one is kept:
// it is mostly the slow (慢) or doubled form that shares the tune's name.
const FRAGMENT_BELOW = 0.75;
// A length this short and this far below the main one is a fragment however
// many poems share it: a line or three quoted from a lost poem (临江仙 of 17
// characters, 鹧鸪天 of 7). Real short forms of a long tune of the same name
// (醉公子 of 40, 秋风清 of 30) are longer.
const FRAGMENT_CHARS = 20;
const FRAGMENT_SHARE = 0.4;
// The example poem: a well-known poem of the body where it has one (those of
// the anthology 宋词三百首 and of famous.js), which is what a poet knows the
// body by; then one cut as the body is cut; then the one the body credits most.

const charsOf = (poem) => poem.sentences.flatMap((s) => s.chars);
// The poems as the tone rules read them: their characters and their poet.
const versesOf = (poems) => poems.map((p) => ({ chars: charsOf(p), author: p.author }));
const sigKey = (sig) => sig.join(',');

function groupBy(items, keyOf) {
  const m = new Map();
  for (const x of items) {
    const k = keyOf(x);
    if (!m.has(k)) m.set(k, []);
    m.get(k).push(x);
  }
  return m;
}

const bySize = (a, b) => b[1].length - a[1].length;

function keptLengths(poems) {
  const byCount = [...groupBy(poems, (p) => p.count)].sort((a, b) => bySize(a, b) || b[0] - a[0]);
  const [mainCount, mainPoems] = byCount[0];
  const rare = mainPoems.length < MIN_POEMS_FOR_STATISTICS;
  const fragment = (count) => count < FRAGMENT_CHARS && count < FRAGMENT_SHARE * mainCount;
  return byCount.filter(([count, group]) => !fragment(count) &&
    (rare || group.length >= MIN_POEMS_FOR_STATISTICS || count >= FRAGMENT_BELOW * mainCount));
}

// Sentence ends as character offsets; two signatures are compatible when
// the ends of one are all ends of the other (one only splits sentences of
// the other), so their positions line up sentence by sentence.
function ends(sig) {
  const out = new Set();
  let pos = 0;
  for (const n of sig) out.add((pos += n));
  return out;
}

function compatible(a, b) {
  const ea = ends(a);
  const eb = ends(b);
  return [...ea].every((x) => eb.has(x)) || [...eb].every((x) => ea.has(x));
}

function draftOf(signature, poems, book) {
  return { signature, poems, rules: deriveRules(signature, versesOf(poems), book).flat() };
}

function bodiesOfLength(group, book) {
  const threshold = Math.max(MIN_POEMS_FOR_STATISTICS, OWN_BODY_SHARE * group.length);
  const bySig = [...groupBy(group, (p) => sigKey(p.signature))].sort(
    (a, b) => bySize(a, b) || b[1].some((p) => p.famous) - a[1].some((p) => p.famous) || a[1][0].id - b[1][0].id);
  let own = bySig.filter(([, ps]) => ps.length >= threshold);
  if (!own.length) own = bySig.slice(0, 1);
  const drafts = own.map(([, ps]) => draftOf(ps[0].signature, ps.slice(), book));
  // Poems of other signatures join the compatible body they fit best; a
  // poem that lines up with none starts a body of its own.
  for (const [key, ps] of bySig) {
    if (drafts.some((d) => sigKey(d.signature) === key)) continue;
    for (const p of ps) {
      const chars = charsOf(p);
      const fits = drafts.filter((d) => compatible(d.signature, p.signature));
      if (!fits.length) {
        drafts.push(draftOf(p.signature, [p], book));
        continue;
      }
      let best = fits[0];
      for (const d of fits) if (credit(d.rules, chars, book) > credit(best.rules, chars, book)) best = d;
      best.poems.push(p);
    }
  }
  return withoutLoners(drafts, book).flatMap((d) => withSwappedForms(d, book));
}

// A body of a single poem beside a body of more poems of its length is
// mostly a slip of punctuation: its characters keep that body's tones
// position by position (a credit of SLIP_CREDIT or more, the checker's own
// mark of a fit), and it adds only bulk. One that no such body credits is
// another form of the tune, as the tune books list a form one poem attests,
// when a known poet wrote it (the books' examples are poets' poems, and an
// anonymous or one-off text is more often a corrupt one). Where every body
// of a length has one poem (a character missing at different places), they
// all stay.
const SLIP_CREDIT = 90;

function withoutLoners(drafts, book) {
  const attested = drafts.filter((d) => d.poems.length > 1);
  if (!attested.length) return drafts;
  const anotherForm = ([poem]) => poem.byKnownPoet && attested.every((e) => credit(e.rules, charsOf(poem), book) < SLIP_CREDIT);
  return drafts.filter((d) => d.poems.length > 1 || anotherForm(d.poems));
}

// Poets write a regular line of a body with the other 起 (玉楼春's opening
// 平平仄仄平平仄 as 仄仄平平平仄仄): the lines a poem so writes are its
// pattern. A pattern that SWAP_POEMS poems of SWAP_POETS poets or more
// share is a form of its own, as the tune books list one: its lines come
// from the poems that write them so, every other line from all the poems of
// the length, and its rhymes are theirs too. The body keeps the other poems,
// and those lines from the poems that write them as it does.
const SWAP_POEMS = 3;
const SWAP_POETS = 2;

function swapPatterns(draft, book) {
  const lines = deriveRules(draft.signature, versesOf(draft.poems), book);
  const starts = draft.signature.map((_, k) => draft.signature.slice(0, k).reduce((a, b) => a + b, 0));
  return draft.poems.map((p) => {
    const chars = charsOf(p);
    return lines.flatMap((rules, k) => (mayBeSwapped(rules) && writesOtherShape(rules, chars.slice(starts[k], starts[k] + rules.length), book) ? [k] : []));
  });
}

function withSwappedForms(draft, book) {
  const patterns = swapPatterns(draft, book);
  const byPattern = groupBy(draft.poems.map((p, i) => [p, patterns[i]]).filter(([, pat]) => pat.length), ([, pat]) => pat.join(','));
  const forms = [...byPattern.values()].filter((ps) => ps.length >= SWAP_POEMS && new Set(ps.map(([p]) => p.author)).size >= SWAP_POETS).map((ps) => ps[0][1]);
  if (!forms.length) return [draft];
  const swapped = new Set(forms.flat());
  const formOf = (i) => patterns[i].filter((k) => swapped.has(k)).join(',');
  const kin = draft.poems;
  const asForm = (pattern) => {
    const key = pattern.join(',');
    const writes = (i, k) => patterns[i].includes(k) === pattern.includes(k);
    return {
      signature: draft.signature,
      poems: kin.filter((_, i) => formOf(i) === key || (!key && !forms.some((f) => f.join(',') === formOf(i)))),
      kin,
      lineVerses: (k) => versesOf(swapped.has(k) ? kin.filter((_, i) => writes(i, k)) : kin),
      otherShape: pattern.length > 0,
    };
  };
  return [asForm([]), ...forms.map(asForm)];
}

// A poem that pauses at every sentence end of the body, and perhaps within a
// sentence too (故垒西边，人道是 for one sentence of seven), shows the body as
// well as one cut exactly like it.
function pausesAtEveryEnd(poemSignature, signature) {
  const own = ends(poemSignature);
  return poemSignature.reduce((a, b) => a + b, 0) === signature.reduce((a, b) => a + b, 0) &&
    [...ends(signature)].every((x) => own.has(x));
}

// The poem's sentences joined into the body's, each with the pauses inside it.
function sentencesAs(poem, signature) {
  let next = 0;
  return signature.map((num) => {
    const parts = [];
    for (let n = 0; n < num; n += poem.sentences[next++].chars.length) parts.push(poem.sentences[next]);
    return { chars: parts.flatMap((s) => s.chars), text: parts.map((s) => s.chars.join('') + s.mark).join('') };
  });
}

function exampleOf(draft, rules, book) {
  const key = sigKey(draft.signature);
  const rank = (p) => [p.famous ? 1 : 0, sigKey(p.signature) === key ? 1 : 0, credit(rules, charsOf(p), book)];
  // The first key in which two ranks differ decides.
  const ahead = (a, b) => {
    const i = a.findIndex((x, k) => x !== b[k]);
    return i >= 0 && a[i] > b[i];
  };
  let best = null;
  for (const p of draft.poems) {
    if (!pausesAtEveryEnd(p.signature, draft.signature)) continue;
    const r = rank(p);
    if (!best || ahead(r, best.r)) best = { p, r };
  }
  return { author: best.p.author, sentences: sentencesAs(best.p, draft.signature) };
}

function yunGroupsOf(rhymes, p) {
  if (!needsGroups(rhymes)) return [];
  return rhymes.groups.map((g, i) => ({
    no: i + 1,
    pian: p > 0 && g.feet[0] >= p ? 2 : 1,
    tone: groupLabel(g),
    feet: g.feet.map((k) => k + 1),
  }));
}

// A canonical poem belongs to a body of its length whose sentences line up
// with its own and whose feet it mostly rhymes in their tone (姜夔's
// level-rhymed 满江红, closing on 间 of both tones, is no example of the
// oblique-rhymed body). Feet where the rhyme changes, and characters of
// both tones, say nothing.
const FOOT_TONE = { [YUN.PING]: 'level', [YUN.ZE]: 'oblique', [YUN.RU]: 'oblique' };

function isCanonicalOf(poem, signature, codes, book) {
  if (poem.chars.length !== signature.reduce((a, b) => a + b, 0) || !compatible(poem.signature, signature)) return false;
  let pos = 0;
  const ends = signature.map((n) => poem.chars[(pos += n) - 1]);
  const judged = codes.map((c, k) => [FOOT_TONE[c], rhymeToneOf(ends[k], book)]).filter(([want, has]) => want && has);
  return 2 * judged.filter(([want, has]) => want !== has).length <= judged.length;
}

// The rhymes of a body after the tune books' scheme of its shape; a scheme
// its own poems do not bear out stops the generator.
function bookRhymes(title, scheme, poemChars, book, repeats) {
  const against = disagreements(scheme, poemChars, book);
  if (against.length) throw new Error(`rhyme scheme of ${title} (${scheme.source}): ${against.join('; ')}`);
  return rhymesOfScheme(scheme, repeats);
}

// A foot of the books' scheme demands the tone of its rhyme: a level rhyme
// a level character, an oblique or entering one an oblique character.
function withFeetOfTheirTone(rules, groups) {
  const out = rules.map((sentence) => sentence.slice());
  for (const g of groups) {
    g.feet.forEach((k, i) => {
      out[k][out[k].length - 1] = g.codes[i] === YUN.PING ? RULE.PING : RULE.ZE;
    });
  }
  return out;
}

// Sentences whose rhyme the scheme changed: a foot added or taken away, or
// its tone (level, oblique, entering) changed.
const plainTone = (c) => c === YUN.PING || c === YUN.ZE || c === YUN.RU;

function changedFeet(derived, mended) {
  return derived.filter((c, k) => (c === YUN.NONE) !== (mended[k] === YUN.NONE) || (plainTone(c) && plainTone(mended[k]) && c !== mended[k])).length;
}

// canon: the canonical poems of the tune, which the body admits when they
// belong to it.
function buildBody(title, draft, book, mend, established, canon) {
  const { signature } = draft;
  const count = signature.reduce((a, b) => a + b, 0);
  const poemChars = draft.poems.map(charsOf);
  // A form of swapped lines rhymes as all the poems of its length do.
  const rhymeChars = (draft.kin || draft.poems).map(charsOf);
  const rhymesOf = (notFeet) => deriveRhymes(signature, rhymeChars, book, notFeet, established);
  const notFeet = mend.notFeet || [];
  const derivedRhymes = rhymesOf(notFeet);
  // A canonical poem shows the lines of its body, not those a form writes
  // with the other 起.
  const own = draft.otherShape ? [] : canon.filter((p) => isCanonicalOf(p, signature, derivedRhymes.codes, book));
  const unrhymed = unrhymedFeet(signature, derivedRhymes.groups, own, book);
  const found = unrhymed.length ? rhymesOf([...notFeet, ...unrhymed]) : derivedRhymes;
  const scheme = schemeOf(title, signature, derivedRhymes.codes[signature.length - 1]);
  const rhymes = scheme ? bookRhymes(title, scheme, rhymeChars, book, derivedRhymes.repeats) : found;
  const derivedRules = deriveRules(signature, versesOf(draft.poems), book, rhymes.codes.map((c) => c !== YUN.NONE), draft.lineVerses);
  const rules = admittingTones(scheme ? withFeetOfTheirTone(derivedRules, rhymes.groups) : derivedRules, own, book);
  const stanza = mend.stanza || stanzaBreak(signature, rhymes.codes, rhymes.groups);
  // The books' own example of the shape, when the canonical table has it,
  // is the body's example: its rhymes are the ones the books print.
  const canonExample = own.find((p) => sigKey(p.signature) === sigKey(signature));
  const example = canonExample ? { author: canonExample.author, sentences: sentencesAs({ sentences: splitSentences(canonExample.text) }, signature) } : exampleOf(draft, rules.flat(), book);
  const tips = sentenceTips(signature, poemChars, rules, rhymes);
  return {
    body: {
      title,
      subtitle: subtitle(signature, rhymes.codes, rhymes.groups, stanza),
      author: example.author,
      sentenceNum: signature.length,
      sentences: signature.map((num, k) => ({
        num,
        text: example.sentences[k].text,
        rule: rhymes.codes[k] === YUN.NONE ? rules[k] : [...rules[k], rhymes.codes[k]],
        tip: tips[k],
      })),
      yunGroups: yunGroupsOf(rhymes, stanza),
    },
    signature,
    poems: draft.poems.length,
    // The poems of its sentence lengths, the forms of swapped lines included.
    shapePoems: (draft.kin || draft.poems).length,
    poemChars,
    rules: rules.flat(),
    codes: rhymes.codes,
    scheme: scheme && { key: scheme.key, feetChanged: changedFeet(found.codes, rhymes.codes) },
    famous: draft.poems.some((p) => p.famous),
    canon: own,
    count,
  };
}

// The tune books keep the level-rhymed and the oblique-rhymed forms of one
// shape apart (柳梢青, 撼庭竹): the poems of a length rhyming in the tone
// that fewer of them use form bodies of their own when two poems or more
// attest it, or when the length has only two poems (王诜's and 黄庭坚's
// 撼庭竹); a single one beside several others stays with them, which keeps
// a form of two poems whole (苏轼's 夜行船 of 98). A poem closing on a
// character of both tones goes with the most.
const OWN_RHYME_TONE = 2;

function byRhymeTone(group, book) {
  // A ci always ends on a rhyme: its closing character gives the tone.
  const tones = group.map((p) => rhymeToneOf(charsOf(p)[p.count - 1], book));
  const count = (t) => tones.filter((x) => x === t).length;
  const most = count('oblique') > count('level') ? 'oblique' : 'level';
  const fewer = most === 'level' ? 'oblique' : 'level';
  const apart = count(fewer) >= OWN_RHYME_TONE || (count(fewer) > 0 && group.length <= OWN_RHYME_TONE);
  if (!apart) return [group];
  return [group.filter((_, i) => tones[i] !== fewer), group.filter((_, i) => tones[i] === fewer)];
}

// Every body of one tune, the most attested shape first, a form of swapped
// lines right after the body it varies (a famous poem's body first among
// equals). A mend applies to the first body of its length.
function deriveTune(title, poems, book, mends, canon = []) {
  const drafts = keptLengths(poems).flatMap(([, group]) => byRhymeTone(group, book).flatMap((g) => bodiesOfLength(g, book)));
  const mended = new Set();
  const build = (d, established) => {
    const count = d.signature.reduce((a, b) => a + b, 0);
    const mend = mended.has(count) ? undefined : mends.find((m) => m.count === count);
    if (mend) mended.add(count);
    return buildBody(title, d, book, mend || {}, established, canon);
  };
  // The established bodies first: their feet confirm those of the others.
  const few = (d) => (d.kin || d.poems).length < FEW_POEMS;
  const firm = drafts.filter((d) => !few(d)).map((d) => build(d));
  const established = footOffsets(firm);
  const bodies = [...firm, ...drafts.filter(few).map((d) => build(d, established))]
    .sort((a, b) => b.shapePoems - a.shapePoems || b.poems - a.poems || b.famous - a.famous || b.count - a.count);
  return withCanonicalFormsAhead(bodies, book);
}

// A body's feet as the character offsets where their sentences end.
function footEnds(d) {
  let pos = 0;
  return d.signature.map((n) => (pos += n)).filter((_, k) => d.codes[k] !== YUN.NONE);
}

// The checker names the first of the bodies that credit a text equally, and
// its credit weighs tones alone: a body that holds a canonical poem goes
// ahead of an earlier body of its length that is not of the poem's shape,
// credits it as fully and puts a foot where the poem's own body has none
// (柳永's 木兰花慢 against 辛弃疾's body of 101 characters, which rhymes 人
// of 盈盈斗草踏青人).
function withCanonicalFormsAhead(bodies, book) {
  const out = bodies.slice();
  const footElsewhere = (e, d) => footEnds(e).some((x) => !footEnds(d).includes(x));
  for (const d of bodies) {
    for (const p of d.canon) {
      const at = out.indexOf(d);
      const tie = out.findIndex((e, k) => k < at && e.count === d.count && !e.canon.includes(p) && footElsewhere(e, d) && credit(e.rules, p.chars, book) >= credit(d.rules, p.chars, book));
      if (tie >= 0) out.splice(tie, 0, ...out.splice(at, 1));
    }
  }
  return out;
}

// The length most poems of a tune have (the longer among equals), with
// the number of those poems.
function principalLength(derived) {
  const poemsAt = new Map();
  for (const d of derived) poemsAt.set(d.count, (poemsAt.get(d.count) || 0) + d.poems);
  const [count, poems] = [...poemsAt].sort((a, b) => b[1] - a[1] || b[0] - a[0])[0];
  return { count, poems };
}

// Whether body d has the shape of body e of the same sentence lengths: each
// foot of d is a foot of e with the same tone (level or oblique).
const toneClass = (code) => (code === YUN.PING ? 'level' : code === YUN.NONE ? 'none' : 'oblique');

function hasShapeOf(d, e) {
  return d.codes.every((c, k) => c === YUN.NONE || (e.codes[k] !== YUN.NONE && (toneClass(c) === toneClass(e.codes[k]) || c === YUN.CHANGE || e.codes[k] === YUN.CHANGE)));
}

// A body is another tune under another name when its shape is that of an
// established body (MIN_POEMS_FOR_STATISTICS poems or more) of a common tune
// at that tune's principal length, and either its title is a rare one (fewer
// than RARE_TITLE poems, not itself common: 贺铸's 朝天子, which is 鹧鸪天),
// or the body is a single poem (魏了翁's 念奴娇 of 木兰花慢's sentences), or
// it has few poems (FEW_FOR_OWN_SHAPE or fewer) at a length its title is
// mostly not written at (a 念奴娇 filed under 杏花天, two 清平乐 of 黄庭坚
// under 减字木兰花). Such bodies are dropped; a title left without bodies
// becomes an other name of that tune (a title that keeps a body of its own
// stays a tune of its own: 戚氏's four poems of 忆江南's shape are 张鎡's
// 梦游仙). The shape counts the rhymes with their tones, so tunes
// that share sentence lengths alone keep their bodies (醉公子 and 生查子).
// tunes: [title, derived bodies] pairs, as deriveTune gives them. Returns
// the tunes left and the filed titles as [title, tune] pairs.
const FEW_FOR_OWN_SHAPE = 4;
const RARE_TITLE = 10;
// A tune this many poems use at its principal length counts as common here,
// listed among the common titles or not (鹊桥仙).
const WIDELY_USED = 50;

function fileShapesUnderTheirTunes(tunes, commonTitles) {
  const shapes = new Map();
  for (const [title, derived] of tunes) {
    const { count, poems } = principalLength(derived);
    if (!commonTitles.has(title) && poems < WIDELY_USED) continue;
    for (const d of derived) {
      if (d.count !== count || d.poems < MIN_POEMS_FOR_STATISTICS) continue;
      const key = sigKey(d.signature);
      if (!shapes.has(key)) shapes.set(key, []);
      shapes.get(key).push({ title, d });
    }
  }
  const tuneOfShape = (d) => ((shapes.get(sigKey(d.signature)) || []).find((s) => hasShapeOf(d, s.d)) || {}).title;
  const filed = [];
  const kept = tunes.map(([title, derived]) => {
    const main = principalLength(derived);
    const rare = !commonTitles.has(title) && derived.reduce((n, d) => n + d.poems, 0) < RARE_TITLE;
    const tuneOf = (d) => {
      const tune = tuneOfShape(d);
      const misnamed = tune && tune !== title && (rare || d.poems === 1 || (d.poems <= FEW_FOR_OWN_SHAPE && d.count !== main.count));
      return misnamed ? tune : null;
    };
    const left = derived.filter((d) => !tuneOf(d));
    if (!left.length) filed.push([title, tuneOf(derived[0])]);
    return [title, left];
  });
  return { tunes: kept.filter(([, derived]) => derived.length), filed };
}

// A body of one poem one or two characters off an established body of its
// tune, sentence for sentence alike but for one or two sentences a character
// or two shorter (or longer), is a damaged text, not a form of the tune: a
// 浣溪沙 with a line of six, nine 水调歌头 of 94 characters. Real other forms
// are attested by two poems or more, or written from the tune books.
const DAMAGE_CHARS = 2;

function isDamagedCopy(d, established) {
  if (d.poems !== 1) return false;
  return established.some((e) => {
    if (e.signature.length !== d.signature.length) return false;
    const diffs = e.signature.map((n, k) => d.signature[k] - n).filter((x) => x !== 0);
    const off = diffs.reduce((a, b) => a + b, 0);
    return diffs.length > 0 && Math.abs(off) <= DAMAGE_CHARS && diffs.every((x) => Math.sign(x) === Math.sign(off));
  });
}

function withoutDamagedCopies(tunes) {
  return tunes.map(([title, derived]) => {
    const established = derived.filter((d) => d.poems >= MIN_POEMS_FOR_STATISTICS);
    return [title, derived.filter((d) => !isDamagedCopy(d, established))];
  });
}

// A body whose poems rhyme nowhere but at the close, with the sentence
// lengths of another tune's established body, is that tune's poem misfiled
// with its rhymes unread (周紫芝's 减字木兰花 of 48 characters has 摊破浣溪沙's
// 7-7-7-3 twice): it is dropped.
function withoutRhymelessShapesOfOtherTunes(tunes) {
  const shapes = new Map();
  for (const [title, derived] of tunes) {
    for (const d of derived) if (d.poems >= MIN_POEMS_FOR_STATISTICS) shapes.set(sigKey(d.signature), [...(shapes.get(sigKey(d.signature)) || []), title]);
  }
  const rhymeless = (d) => d.codes.filter((c) => c !== YUN.NONE).length <= 1;
  const otherShape = (title, d) => (shapes.get(sigKey(d.signature)) || []).some((t) => t !== title);
  return tunes.map(([title, derived]) => [title, derived.filter((d) => !(rhymeless(d) && otherShape(title, d)))]);
}

module.exports = { deriveTune, fileShapesUnderTheirTunes, withoutDamagedCopies, withoutRhymelessShapesOfOtherTunes };
