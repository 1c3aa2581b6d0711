// Report lines on the page. The module makes them (screenLines,
// sheetLines): each line is a list of pieces, a text { text } or a figure
// { lead, figure, trail, field }, where `field` names the figure's output
// column for the page's data-field attribute.

function pieceText(piece) {
  return piece.figure === undefined ? piece.text : piece.lead + piece.figure + piece.trail;
}

// A line as plain text.
export function lineText(pieces) {
  return pieces.map(pieceText).join('');
}

// The same line as HTML markup, as lineElement makes it, for the page the
// build writes; `escape` makes a text safe in markup.
export function lineMarkup(pieces, escape) {
  const parts = pieces.map((piece) => {
    if (piece.figure === undefined) return escape(piece.text);
    const field = piece.field ? ` data-field="${escape(piece.field)}"` : '';
    return `${escape(piece.lead)}<span class="figure"${field}>${escape(piece.figure)}</span>${escape(piece.trail)}`;
  });
  const text = lineText(pieces);
  return `<div class="line">${text === '' ? '\u200b' : parts.join('')}</div>`;
}

// A line as an element: each figure's digits in a span of their own.
export function lineElement(pieces) {
  const line = document.createElement('div');
  line.className = 'line';
  for (const piece of pieces) {
    if (piece.figure === undefined) {
      line.append(piece.text);
      continue;
    }
    const figure = document.createElement('span');
    figure.className = 'figure';
    if (piece.field) figure.dataset.field = piece.field;
    figure.textContent = piece.figure;
    line.append(piece.lead, figure, piece.trail);
  }
  if (line.textContent === '') line.append('\u200b');
  return line;
}
