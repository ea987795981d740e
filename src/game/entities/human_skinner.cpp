/*
 * Draws a person's look from the appearance tables: first the indices of the parts, then the
 * colours that follow from them. The random stream is used in a fixed order, so moving, adding or
 * dropping a draw changes the later choices for the same seed. An index of -1 stands for a part
 * left out, and it is checked before a table is read with it.
 */
#include "game/entities/human_skinner.h"

#include <vector>

#include "core/brindle/random.h"
#include "game/data/colors_meta.h"

namespace lido {

namespace {

// Uniform among the indices that pass; -1 when none does.
template <typename T, typename Pass>
int PickWhere(const std::vector<T>& items, brindle::Random& random, Pass pass) {
  // Counts the matches, draws one of them, then walks to it. If 1, 3 and 4 pass and the draw is 1,
  // index 1 lowers chosen to 0 and index 3 is returned. With no match nothing is drawn.
  int count = 0;
  for (const T& item : items) count += pass(item) ? 1 : 0;
  if (count == 0) return -1;
  int chosen = random.Range(0, count);
  for (int i = 0; i < static_cast<int>(items.size()); ++i)
    if (pass(items[static_cast<std::size_t>(i)]) && chosen-- == 0) return i;
  return -1;
}

template <typename T>
int Pick(const std::vector<T>& items, brindle::Random& random) {
  return items.empty() ? -1 : random.Range(0, static_cast<int>(items.size()));
}

bool Chance(brindle::Random& random, float chance) { return random.Value() < chance; }

constexpr Color White{255, 255, 255, 255};

}  // namespace

HumanLook HumanSkinner::ChooseLook(const ColorsMeta& tables, HumanTypes type, brindle::Random& random) {
  const bool worker = type == HumanTypes::Worker;
  HumanLook look;
  look.WorkerParts = worker;
  look.Skin = tables.SkinColorGradient.Evaluate(random.Value());
  look.Female = Chance(random, FemaleChance);
  look.Hair = tables.HairColorGradient.Evaluate(random.Value());
  // The match is exact both ways: workers get only WorkerOnly sets and guests only the others.
  look.TopColorSet = PickWhere(tables.TopColorSets, random, [worker](const ColorSet& s) { return s.WorkerOnly == worker; });
  look.BottomColorSet =
      PickWhere(tables.BottomColorSets, random, [worker](const ColorSet& s) { return s.WorkerOnly == worker; });
  const auto& styles = look.Female ? tables.FemaleHairStyles : tables.MaleHairStyles;
  look.HairStyle = PickWhere(styles, random, [worker](const HairStyle& s) { return !worker || s.HatCompatible; });
  look.Top = Pick(tables.TopStyles, random);
  look.Bottom = Pick(tables.BottomStyles, random);
  // For a worker the test stops before Chance, so no number is drawn.
  if (!worker && Chance(random, GlassesChance)) look.Glasses = Pick(tables.Glasses, random);
  if (look.Female && Chance(random, EarringsChance)) {
    look.Earrings = Pick(tables.Earrings, random);
    const int colour = Pick(tables.EarringColors, random);
    look.EarringColor = colour < 0 ? White : tables.EarringColors[static_cast<std::size_t>(colour)];
  }
  if (!look.Female) {
    if (Chance(random, MoustacheChance)) look.Moustache = Pick(tables.Moustaches, random);
    if (Chance(random, BeardChance)) look.Beard = Pick(tables.Beards, random);
  }

  look.TopColor = look.TopColorSet < 0 ? White : tables.TopColorSets[static_cast<std::size_t>(look.TopColorSet)].Primary;
  look.BottomColor =
      look.BottomColorSet < 0 ? White : tables.BottomColorSets[static_cast<std::size_t>(look.BottomColorSet)].Primary;
  const bool noSleeves = look.Top >= 0 && tables.TopStyles[static_cast<std::size_t>(look.Top)].NoSleeves;
  // Arms take the top's colour before a worker's top is made transparent below; in the other order
  // they would vanish with it.
  look.ArmsColor = noSleeves ? look.Skin : look.TopColor;
  look.LegsColor = look.BottomColor;
  // The vest picture carries its own colours.
  if (worker) look.TopColor.A = 0;
  return look;
}

}  // namespace lido
