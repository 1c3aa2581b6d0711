/*
 * Finds the band of ranges, in whole yards, beyond the last range where the side plate is
 * completely penetrated and short of the first where the deck is. immuneZone first checks both
 * plates, then asks strikeAt for the strike at coarse steps and has plateAt judge each plate.
 * Where the verdicts at two neighbouring steps differ, it tries every yard between them. The
 * results gather in a map ordered by range, from which the bounds and the runs outside the model
 * are read.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include <armorpen/armorpen.h>
#include <armorpen/trajectory.h>

namespace armorpen::trajectory {
namespace {

struct Fare {
  PlateAtRange side, deck;
  Strike strike;
};

// Compares the verdicts alone; the limit velocity and obliquity may differ without calling for a
// finer search.
bool sameFare(const Fare& a, const Fare& b) {
  return a.side.complete == b.side.complete && a.side.outside == b.side.outside &&
         a.deck.complete == b.deck.complete && a.deck.outside == b.deck.outside;
}

// Joins neighbouring entries of the map, not neighbouring yards: entries at 200 and 300 that are
// both outside give one run, 200 to 300, even if nothing between was tried.
std::vector<std::pair<long, long>> outsideRuns(const std::map<long, Fare>& fares, bool deck) {
  std::vector<std::pair<long, long>> runs;
  bool open = false;
  for (const auto& [range, fare] : fares) {
    const bool outside = deck ? fare.deck.outside : fare.side.outside;
    if (outside && !open) runs.emplace_back(range, range);
    if (outside) runs.back().second = range;
    open = outside;
  }
  return runs;
}

}  // namespace

PlateAtRange plateAt(const Strike& strike, const PlateScheme& plate, float diameter, float weight,
                     float elongation) {
  PlateAtRange out;
  out.obliquity = plateObliquity(strike.angleOfFall, {plate.deck, plate.inclination, plate.horizontalAngle});
  // Negated so that a NaN obliquity counts as outside too.
  if (!(static_cast<double>(out.obliquity) < kObliquityLimit)) {
    out.outside = true;
    return out;
  }
  RunInputs in;
  in.diameter = diameter;
  in.weight = weight;
  in.thickness = plate.thickness;
  in.qualityFactor = plate.quality;
  in.obliquity = out.obliquity;
  in.strikingVelocity = strike.velocity;
  in.percentElongation = elongation;
  const InputCheck check = checkInputs(in);
  if (!check.accepted()) {
    out.outside = true;
    return out;
  }
  const RunResults results = evaluate(check.inputs);
  out.complete = results.complete;
  out.nbl = results.nbl;
  return out;
}

ImmuneZone immuneZone(const ImmuneZoneInputs& inputs, const StrikeAt& strikeAt, long coarse) {
  ImmuneZone zone;
  // The plates themselves must suit the shot: a strike the model always
  // takes (square on, 1000 ft/s) tells.
  for (const PlateScheme* plate : {&inputs.side, &inputs.deck}) {
    RunInputs in;
    in.diameter = inputs.diameter;
    in.weight = inputs.weight;
    in.thickness = plate->thickness;
    in.qualityFactor = plate->quality;
    in.strikingVelocity = 1000;
    in.percentElongation = inputs.elongation;
    const InputCheck check = checkInputs(in);
    // Without this check a plate the model refuses would only show as outside at each range, with
    // no reason given.
    if (!check.accepted()) {
      zone.reason = std::string(plate->deck ? "deck: " : "side: ") + problemsText(check);
      return zone;
    }
  }
  const long last = static_cast<long>(std::floor(std::max(inputs.maximumRange, 0.0)));
  coarse = std::max(coarse, 1L);
  std::map<long, Fare> fares;
  // Each range is worked out once and kept; a failed strike is counted but not kept. The pointers
  // stay valid as the map grows, since std::map does not move its entries.
  const auto fareAt = [&](long range) -> const Fare* {
    if (const auto found = fares.find(range); found != fares.end()) return &found->second;
    const std::optional<Strike> strike = strikeAt(static_cast<double>(range));
    ++zone.strikes;
    if (!strike) return nullptr;
    Fare fare;
    fare.strike = *strike;
    fare.side = plateAt(*strike, inputs.side, inputs.diameter, inputs.weight, inputs.elongation);
    fare.deck = plateAt(*strike, inputs.deck, inputs.diameter, inputs.weight, inputs.elongation);
    return &fares.emplace(range, fare).first->second;
  };
  const auto noStrike = [&](long range) {
    zone.reason = "no striking conditions at " + std::to_string(range) + " yards";
    return zone;
  };
  std::vector<long> points;
  // A last range of 1050 with steps of 500 gives 0, 500, 1000 and 1050; a last range of 0 gives
  // just 0.
  for (long r = 0; r < last; r += coarse) points.push_back(r);
  points.push_back(last);
  const Fare* before = fareAt(points.front());
  if (before == nullptr) return noStrike(points.front());
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Fare* next = fareAt(points[i]);
    if (next == nullptr) return noStrike(points[i]);
    const Fare a = *before;
    // Equal verdicts at both ends are taken to hold for the yards between.
    if (!sameFare(a, *next)) {
      for (long r = points[i - 1] + 1; r < points[i]; ++r) {
        if (fareAt(r) == nullptr) return noStrike(r);
      }
    }
    before = &fares.at(points[i]);
  }
  for (const auto& [range, fare] : fares) {
    // In rising order of range, the side keeps its last penetration and the deck its first.
    if (fare.side.complete) zone.sidePenetratedTo = range;
    if (fare.deck.complete && !zone.deckPenetratedFrom) zone.deckPenetratedFrom = range;
  }
  // Side penetrated to 12000 and deck from 20000 gives 12001 to 19999; side to 18000 and deck from
  // 15000 gives 18001 to 14999, which is no zone.
  zone.from = zone.sidePenetratedTo ? *zone.sidePenetratedTo + 1 : 0;
  zone.to = zone.deckPenetratedFrom ? *zone.deckPenetratedFrom - 1 : last;
  zone.immune = zone.from <= zone.to;
  if (zone.immune) {
    // Both bounds are in the map already: each is 0, the last range or next to a change of
    // verdict, where every yard was tried. So these calls add no strikes.
    const Fare* from = fareAt(zone.from);
    const Fare* to = fareAt(zone.to);
    if (from == nullptr) return noStrike(zone.from);
    if (to == nullptr) return noStrike(zone.to);
    zone.sideAtFrom = from->side;
    zone.strikeAtFrom = from->strike;
    zone.deckAtTo = to->deck;
    zone.strikeAtTo = to->strike;
  }
  zone.sideOutside = outsideRuns(fares, false);
  zone.deckOutside = outsideRuns(fares, true);
  return zone;
}

}  // namespace armorpen::trajectory
