// Where the printed sheets stand on the paper, as the program's printer
// page layout places them: half-inch margins, the page cut across the
// middle with a clear band of 18 points on each side of the cut, each sheet
// in its half, in a fixed-pitch type as large as fits 80 columns (or the
// widest line) across the margins and every half's lines down it, up to
// 12 points, the columns centred across the page. All measures in points.

// Paper sizes, portrait, with the CSS name of each.
export const PAPERS = {
  a4: { name: 'A4', css: 'A4', width: 595.276, height: 841.89 },
  letter: { name: 'Letter', css: 'letter', width: 612, height: 792 },
};

const PAGE_MARGIN = 36;
const CUT_CLEARANCE = 18;
const PRINTER_COLUMNS = 80;
const LARGEST_FONT_SIZE = 12;
// The sheets' type, as the print CSS names it.
export const SHEET_FONT_FAMILY = '"DejaVu Sans Mono", "Liberation Mono", monospace';
// DejaVu Sans Mono's measures per point of font size (its advance, ascent
// and descent in font units of 2048), for when the font cannot be measured.
const DEJAVU_SANS_MONO = { advance: 1233 / 2048, ascent: 1901 / 2048, descent: 483 / 2048, lineSpacing: 2384 / 2048 };

// The measures of the sheets' font per point, read as the program's PDF
// renderer reads its font: the advance of "0", the ascent and the descent,
// and their sum as the line spacing.
export function measureFont() {
  const probe = 100;
  const context = globalThis.document?.createElement('canvas').getContext('2d');
  if (!context) return DEJAVU_SANS_MONO;
  context.font = `${probe}px ${SHEET_FONT_FAMILY}`;
  const zero = context.measureText('0');
  const ascent = zero.fontBoundingBoxAscent / probe;
  const descent = zero.fontBoundingBoxDescent / probe;
  if (!(ascent > 0 && descent > 0 && zero.width > 0)) return DEJAVU_SANS_MONO;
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

// The height that the lines take, from the top of the first to the bottom
// of the last non-blank one, per point of font size.
function blockHeight(lines, font) {
  let count = 0;
  lines.forEach((line, index) => { if (line !== '') count = index + 1; });
  return count === 0 ? 0 : (count - 1) * font.lineSpacing + font.ascent + font.descent;
}

// The layout of one page holding the lines of a top sheet and of a bottom
// sheet (none for a page with a top sheet only) on `paper` in `font`
// (measureFont):
//   { fontSize, left, halfHeight, clearance, margin, lineSpacing }
// where `left` is the start of the columns from the paper's left edge.
export function layOutPage(topLines, bottomLines, paper, font) {
  const printableWidth = paper.width - 2 * PAGE_MARGIN;
  const cut = paper.height / 2;
  const halfSpace = cut - CUT_CLEARANCE - PAGE_MARGIN;
  const widest = Math.max(0, ...[...topLines, ...bottomLines].map((line) => [...line].length));
  const columns = Math.max(widest, PRINTER_COLUMNS);
  let fontSize = Math.min(LARGEST_FONT_SIZE, printableWidth / (columns * font.advance));
  for (const lines of [topLines, bottomLines]) {
    const height = blockHeight(lines, font);
    if (height > 0) fontSize = Math.min(fontSize, halfSpace / height);
  }
  return {
    fontSize,
    left: PAGE_MARGIN + (printableWidth - columns * font.advance * fontSize) / 2,
    margin: PAGE_MARGIN,
    halfHeight: cut - PAGE_MARGIN,
    clearance: CUT_CLEARANCE,
    lineSpacing: font.lineSpacing,
  };
}

// The CSS page rule for `paper`.
export function pageRule(paper) {
  return `@page { size: ${paper.css} portrait; margin: ${PAGE_MARGIN}pt; }`;
}
