#include "core/utils.h"

namespace plumora {

int Utils::SumArithmeticSeries(int num) {
  int sum = 0;
  for (int i = 1; i <= num; ++i) sum += i;
  return sum;
}

}  // namespace plumora
