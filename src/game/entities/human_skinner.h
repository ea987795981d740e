// A worker's or guest's look, drawn from the appearance tables.
#pragma once

#include "game/data/color.h"
#include "game/data/enums.h"

namespace brindle {
class Random;
}

namespace lido {

struct ColorsMeta;

// Indices into the appearance tables (-1: none) and the colours of each part.
struct HumanLook {
  bool Female = false;
  bool WorkerParts = false;  // the vest and the like
  Color Skin;
  Color Hair;
  int TopColorSet = -1;     // into TopColorSets
  int BottomColorSet = -1;  // into BottomColorSets
  int HairStyle = -1;       // into FemaleHairStyles or MaleHairStyles
  int Top = -1;             // into TopStyles; a worker shows the vest picture instead
  int Bottom = -1;          // into BottomStyles
  int Glasses = -1;
  int Earrings = -1;
  Color EarringColor;
  int Moustache = -1;
  int Beard = -1;
  // Part colours: top and bottom from their sets, arms from the skin when the top has no sleeves.
  Color TopColor;  // alpha 0 for a worker's untinted vest
  Color BottomColor;
  Color ArmsColor;
  Color LegsColor;  // legs and shoes
};

class HumanSkinner {
 public:
  static constexpr float FemaleChance = 0.5f;
  static constexpr float GlassesChance = 0.12f;
  static constexpr float EarringsChance = 0.5f;
  static constexpr float MoustacheChance = 0.01f;
  static constexpr float BeardChance = 0.2f;

  // Workers and guests; an expert keeps its own art. Empty tables leave their part out.
  static HumanLook ChooseLook(const ColorsMeta& tables, HumanTypes type, brindle::Random& random);
};

}  // namespace lido
