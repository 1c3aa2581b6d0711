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
