// The page's state in the URL query: the seven entries under the table
// program's option names, and units=metric for metric entries.

import { FIELDS } from './fields.js';

// { units, texts: { name: text } } from a query string; a missing entry is
// `initialText(field, units)`.
export function stateFromQuery(query, initialText) {
  const params = new URLSearchParams(query);
  const units = params.get('units') === 'metric' ? 'metric' : 'imperial';
  const texts = {};
  for (const field of FIELDS) {
    texts[field.name] = params.has(field.name) ? params.get(field.name) : initialText(field, units);
  }
  return { units, texts };
}

export function queryFromState({ units, texts }) {
  const params = new URLSearchParams();
  for (const field of FIELDS) params.set(field.name, texts[field.name]);
  if (units === 'metric') params.set('units', 'metric');
  return `?${params.toString()}`;
}
