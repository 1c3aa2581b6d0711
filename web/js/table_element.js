// A table element filled with a header row and rows of texts, for the
// charts' figure tables and the swept table alike.

export function fillTable(table, header, rows) {
  const head = document.createElement('tr');
  for (const text of header) {
    const cell = document.createElement('th');
    cell.scope = 'col';
    cell.textContent = text;
    head.append(cell);
  }
  const body = rows.map((row) => {
    const tr = document.createElement('tr');
    for (const text of row) {
      const cell = document.createElement('td');
      cell.textContent = text;
      tr.append(cell);
    }
    return tr;
  });
  table.replaceChildren(head, ...body);
}
