// Evaluates one run with the armorpen library and prints the three limit
// figures in the words of the program's results screen.
//
//   armorpen_consumer DIAMETER WEIGHT THICKNESS QUALITY OBLIQUITY VELOCITY ELONGATION
//
// With no arguments it uses the program's initial values.

#include <armorpen/armorpen.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  armorpen::RunInputs in;
  if (argc == 8) {
    float* fields[] = {&in.diameter,  &in.weight,           &in.thickness,
                       &in.qualityFactor, &in.obliquity, &in.strikingVelocity,
                       &in.percentElongation};
    for (int i = 0; i < 7; ++i) *fields[i] = std::strtof(argv[i + 1], nullptr);
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [D W T Q OB VS PE]\n", argv[0]);
    return 2;
  }

  const armorpen::InputCheck check = armorpen::checkInputs(in);
  if (!check.accepted()) {
    for (const armorpen::InputProblem& problem : check.problems) {
      std::fprintf(stderr, "%s %s\n", armorpen::inputFieldName(problem.field),
                   problem.reason.c_str());
    }
    return 1;
  }
  const armorpen::RunResults out = armorpen::evaluate(check.inputs);

  std::printf("armorpen library %s\n", armorpen::version());
  std::printf("Navy Ballistic Limit = %.7G feet/second\n", static_cast<double>(out.nbl));
  std::printf("ENERGY NBL = %.7G feet/second\n", static_cast<double>(out.energyNbl));
  std::printf("Remaining Velocity (VR) = %.7G feet/second\n",
              static_cast<double>(out.remainingVelocity));
  std::printf("Complete penetration: %s\n", out.complete ? "yes" : "no");
  std::printf("Penetration mode: %d (%s)\n", static_cast<int>(out.mode),
              armorpen::modeName(out.mode));
  return 0;
}
