// The two limit lines the dialogue writes before its thickness question,
// for the diameter entered, in the units the entries are typed in: the
// library's report code writes them (none for a diameter that is no size).

export function thicknessLimitLines(model, diameter, units) {
  return model.thicknessLimitLines(diameter, units);
}
