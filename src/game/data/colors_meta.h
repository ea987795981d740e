// The appearance tables of the people on board.
#pragma once

#include <vector>

#include "game/data/color.h"

namespace lido {

struct ColorSet {
  Color Primary;
  Color Secondary;
  float Weight = 1.0f;
  bool WorkerOnly = false;
};

struct HairStyle {
  AssetId Front;
  AssetId Back;
  float Weight = 1.0f;
  bool HatCompatible = false;
};

struct ClothStyle {
  AssetId Image;
  bool NoSleeves = false;
  bool Female = true;
  bool Male = true;
  float Weight = 1.0f;
};

struct ColorsMeta {
  Color DefaultOutlineColor;
  ColorGradient SkinColorGradient;
  ColorGradient HairColorGradient;
  std::vector<ColorSet> HairColorSets;
  std::vector<ColorSet> TopColorSets;     // workers draw from WorkerOnly sets, guests from the others
  std::vector<ColorSet> BottomColorSets;  // likewise
  std::vector<Color> EarringColors;
  std::vector<HairStyle> MaleHairStyles;    // workers draw from the HatCompatible ones
  std::vector<HairStyle> FemaleHairStyles;  // likewise
  std::vector<ClothStyle> TopStyles;
  std::vector<ClothStyle> BottomStyles;
  std::vector<AssetId> Glasses;
  std::vector<AssetId> Moustaches;
  std::vector<AssetId> Beards;
  std::vector<AssetId> Earrings;
  AssetId WorkerVest;
  AssetId ExpertVest;
};

}  // namespace lido
