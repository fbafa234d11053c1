#include "server/rank_store.h"

namespace rankd {

std::string Board::Name() const {
  std::string name;
  switch (period) {
    case Period::Day: name = "day:" + std::to_string(number); break;
    case Period::Month: name = "month:" + std::to_string(number); break;
    case Period::AllTime: name = "all"; break;
  }
  if (perCountry) name += ":c:" + country;
  return name;
}

}  // namespace rankd
