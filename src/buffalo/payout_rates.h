#pragma once
// The pay-table calculator: computes and logs rates for a number of matched symbols.
#include <cstdint>

#include "engine/game_object.h"
#include "engine/routine.h"

namespace buffalo {

class PayoutRates : public engine::Behaviour {
 public:
  // Inputs.
  int32_t Symbols = 0;  // matched symbols
  int32_t rows = 0;     // reels taking part
  int32_t scatter = 0;  // scatter count
  // Outputs.
  float payoutRate = 0;
  float TotalpayoutRate = 0;
  int32_t freegames = 0;
  int32_t wildMultiplier = 1;

  void Start() override;

  void Calculate10And9();
  void CalculateQAndJ();
  void CalculateAAndK();
  void CalculateDeerAndZebra();
  void CalculateElephantAndLion();
  void CalculateBuffalo();
  void Scatter();

 private:
  struct PairRates {
    float three, four, five, step;
  };
  void Apply(const PairRates& rates);
  engine::Routine PlayFreeGames();
};

}  // namespace buffalo
