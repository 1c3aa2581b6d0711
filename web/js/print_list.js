// The list of result sheets to print, and the print pages: two sheets to a
// page, the first on the top half with the page header and the separator
// block, the second on the bottom half, as the printer receives them.

import { lineText, sheetLines } from './report_lines.js';

// `buttons` are disabled while the list is empty.
export function createPrintList(listElement, pagesElement, format, buttons = []) {
  const sheets = [];

  function sheetText(sheet, index) {
    return sheetLines(sheet.inputs, sheet.results, format, index % 2 === 0).map(lineText).join('\n');
  }

  function render() {
    for (const button of buttons) button.disabled = sheets.length === 0;
    listElement.replaceChildren();
    pagesElement.replaceChildren();
    sheets.forEach((sheet, index) => {
      const item = document.createElement('li');
      const text = document.createElement('pre');
      text.className = 'sheet';
      text.textContent = sheetText(sheet, index);
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = `Remove sheet ${index + 1}`;
      remove.addEventListener('click', () => {
        sheets.splice(index, 1);
        render();
      });
      item.append(text, remove);
      listElement.append(item);

      if (index % 2 === 0) {
        const page = document.createElement('div');
        page.className = 'print-page';
        pagesElement.append(page);
      }
      const half = document.createElement('pre');
      half.className = index % 2 === 0 ? 'half top-half' : 'half bottom-half';
      half.textContent = sheetText(sheet, index);
      pagesElement.lastElementChild.append(half);
    });
  }

  render();
  return {
    add(inputs, results) {
      sheets.push({ inputs: { ...inputs }, results: { ...results } });
      render();
    },
    clear() {
      sheets.length = 0;
      render();
    },
    get count() {
      return sheets.length;
    },
  };
}
