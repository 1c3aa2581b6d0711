// Entries as the model reads them. Phones in comma locales offer a comma
// key in decimal fields, so an entry with one comma and no point is read
// with the comma as its decimal point ("610,5" is 610.5), as the table
// program reads a case list with --decimal-comma. Any other text is the
// model's to judge as it stands.
export function withDecimalPoint(text) {
  const comma = text.indexOf(',');
  if (comma < 0 || text.indexOf(',', comma + 1) >= 0 || text.includes('.')) return text;
  return `${text.slice(0, comma)}.${text.slice(comma + 1)}`;
}
