#pragma once
// How one stopped cell is judged against the spin's winning symbols.
#include "buffalo/records.h"

namespace buffalo {

struct CellVerdict {
  // A wild judged through the other symbols' matches (set whether or not it wins).
  bool wild = false;
  bool winning = false;
};

// A symbol with its own entry wins on the reels its rowCount covers; a wild without one wins
// wherever any matched symbol with a count reaches that reel.
CellVerdict EvaluateCell(int reel, int symbol, const SymbolMatchMap& matches);

}  // namespace buffalo
