'use strict';
// Tune names in their traditional spelling as well (念奴嬌, 滿江紅), since
// poets type them so. A name entry gains one alias for its title and other
// name in traditional characters, and each alias carries its own traditional
// spelling as the alias's other name. Names already traditional add nothing.
const OpenCC = require('opencc-js');

const toTraditional = OpenCC.Converter({ from: 'cn', to: 't' });

function traditionalAlias(entry) {
  const title = toTraditional(entry.title);
  const other = toTraditional(entry.other);
  const names = [title, other].filter((n, i) => n && n !== [entry.title, entry.other][i]);
  if (!names.length) return [];
  return [{ title: names[0], other: names[1] || '' }];
}

function withTraditionalSpellings(entry) {
  return {
    ...entry,
    aliases: [
      ...traditionalAlias(entry),
      ...entry.aliases.map((a) => {
        const spelled = toTraditional(a.title);
        return { title: a.title, other: spelled === a.title ? a.other : spelled };
      }),
    ],
  };
}

module.exports = { withTraditionalSpellings };
