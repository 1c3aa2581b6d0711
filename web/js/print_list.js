// The list of result sheets to print, and the print pages: two sheets to a
// page, the first on the top half with the page header and the separator
// block, the second on the bottom half, as the printer receives them, laid
// out on the paper chosen as the printer lays them out.

import { lineText } from './report_lines.js';
import { measureFont, pageRule } from './print_layout.js';

// The list is kept in the browser's local storage under this key, so that
// a reload keeps it: the sheets' inputs in the model's units.
const STORAGE_KEY = 'armorpen-print-list';

// The sheets kept by an earlier visit: every entry an object of finite
// numbers under the names `names`; anything else (another version's
// list, a damaged one) is left out.
function storedSheets(storage, names) {
  let kept = null;
  try {
    kept = JSON.parse(storage?.getItem(STORAGE_KEY) ?? 'null');
  } catch {
    return [];
  }
  if (!Array.isArray(kept)) return [];
  return kept.filter((inputs) => inputs !== null && typeof inputs === 'object' &&
    names.every((name) => Number.isFinite(inputs[name])))
    .map((inputs) => ({ inputs: Object.fromEntries(names.map((name) => [name, inputs[name]])) }));
}

// The browser's local storage, or null where it is refused (a private
// window, a policy).
function localStore() {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

// `model` is the module, which makes the sheets and lays out their pages;
// `buttons` are disabled while the list is empty; `pageStyle` is the
// stylesheet's element (a link or style) whose rules become the page rule
// of the paper; `fallbackFocus` takes the focus when a removed sheet was
// the last; `inputNames` are the names of a sheet's inputs, which the
// list kept in local storage must hold.
export function createPrintList(listElement, pagesElement, model, buttons = [], pageStyle = null,
  paperName = 'letter', fallbackFocus = null, inputNames = []) {
  const storage = localStore();
  const sheets = storedSheets(storage, inputNames);
  const papers = model.papers();
  let paper = papers[paperName];
  let font = null;

  // Places each page's halves on the paper and sizes their type.
  function layOutPages() {
    if (pageStyle?.sheet) setRule(pageStyle.sheet, pageRule(model, paper));
    pagesElement.dataset.paper = paper.css;
    if (pagesElement.children.length > 0) font ??= measureFont(model);
    for (const page of pagesElement.children) {
      const [top, bottom] = [...page.children].map((half) => half.textContent.split('\n'));
      const layout = model.layOutPage(top, bottom ?? [], paperName, font);
      page.style.height = `${2 * layout.halfHeight}pt`;
      page.style.gridTemplateRows = `${layout.halfHeight}pt ${layout.halfHeight}pt`;
      for (const half of page.children) {
        half.style.fontSize = `${layout.fontSize}pt`;
        half.style.lineHeight = String(layout.lineSpacing);
        half.style.paddingLeft = `${layout.left - layout.margin}pt`;
        half.style[half.classList.contains('top-half') ? 'paddingBottom' : 'paddingTop'] = `${layout.clearance}pt`;
      }
    }
  }

  // The stylesheet holds the one rule given. Its rules change through the
  // style object model, which the page's content security policy allows
  // where it forbids inline styles.
  function setRule(sheet, rule) {
    while (sheet.cssRules.length > 0) sheet.deleteRule(0);
    sheet.insertRule(rule);
  }

  function sheetText(sheet, index) {
    return model.sheetLines(sheet.inputs, index % 2 === 0).map(lineText).join('\n');
  }

  function keep() {
    try {
      storage?.setItem(STORAGE_KEY, JSON.stringify(sheets.map((sheet) => sheet.inputs)));
    } catch {
      // A full or refused storage: the list lasts as long as the page.
    }
  }

  function render() {
    keep();
    for (const button of buttons) button.disabled = sheets.length === 0;
    listElement.replaceChildren();
    pagesElement.replaceChildren();
    sheets.forEach((sheet, index) => {
      const item = document.createElement('li');
      const text = document.createElement('pre');
      text.className = 'sheet';
      text.textContent = sheetText(sheet, index);
      // A sheet wider than the window scrolls sideways: a region the
      // keyboard can reach and scroll.
      text.tabIndex = 0;
      text.setAttribute('role', 'region');
      text.setAttribute('aria-label', `Result sheet ${index + 1}`);
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = `Remove sheet ${index + 1}`;
      remove.addEventListener('click', () => {
        sheets.splice(index, 1);
        render();
        // The next sheet's Remove button (the one now in this place), else
        // the previous sheet's, else the fallback.
        const removes = listElement.querySelectorAll('li > button');
        (removes[Math.min(index, removes.length - 1)] ?? fallbackFocus)?.focus();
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
    layOutPages();
  }

  render();
  return {
    add(inputs) {
      sheets.push({ inputs: { ...inputs } });
      render();
    },
    clear() {
      sheets.length = 0;
      render();
    },
    get count() {
      return sheets.length;
    },
    // Chooses the paper: 'a4' or 'letter'.
    setPaper(name) {
      if (papers[name]) {
        paper = papers[name];
        paperName = name;
      }
      layOutPages();
    },
  };
}
