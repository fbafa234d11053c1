#pragma once
// Small helpers the game shares: random draws, world-to-local conversion and the merge score sum.

namespace plumora {

class Utils {
 public:
  // 1 + 2 + ... + num, added one by one; 0 for num <= 0.
  static int SumArithmeticSeries(int num);
};

}  // namespace plumora
