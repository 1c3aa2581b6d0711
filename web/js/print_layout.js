// The paper of the printed sheets on the page. The papers, the sheets' font
// and where the sheets stand come from the module, which lays pages out as
// the program's printer does; here they are measured and styled.

// The sheets' type, as the print CSS names it: the page font, else a
// fixed-pitch one like it.
export function sheetFontFamily(model) {
  return `"${model.pageFont().family}", "Liberation Mono", monospace`;
}

// The measures of the sheets' font per point, read as the program's PDF
// renderer reads its font: the advance of "0", the ascent and the descent,
// and their sum as the line spacing. The module's measures of the page
// font stand in where the browser cannot measure.
export function measureFont(model) {
  const fallback = model.pageFont();
  const probe = 100;
  const context = globalThis.document?.createElement('canvas').getContext('2d');
  if (!context) return fallback;
  context.font = `${probe}px ${sheetFontFamily(model)}`;
  const zero = context.measureText('0');
  const ascent = zero.fontBoundingBoxAscent / probe;
  const descent = zero.fontBoundingBoxDescent / probe;
  if (!(ascent > 0 && descent > 0 && zero.width > 0)) return fallback;
  return { advance: zero.width / probe, ascent, descent, lineSpacing: ascent + descent };
}

// The regions where paper sizes follow the North American Letter size
// (the rest of the world uses A4).
const LETTER_REGIONS = new Set(['US', 'CA', 'MX', 'BZ', 'CL', 'CO', 'CR', 'GT', 'NI', 'PA', 'PH', 'PR', 'SV', 'VE']);

// The paper of the user's locale: Letter in Letter regions, A4 elsewhere
// ("en" alone stands for English as used in the United States).
export function paperOfLocale(tags) {
  for (const tag of tags) {
    try {
      const { region } = new Intl.Locale(tag).maximize();
      if (region) return LETTER_REGIONS.has(region) ? 'letter' : 'a4';
    } catch { /* not a language tag: the next one */ }
  }
  return 'a4';
}

// The CSS page rule for `paper` (one of the module's papers()).
export function pageRule(model, paper) {
  return `@page { size: ${paper.css} portrait; margin: ${model.pageFont().margin}pt; }`;
}
