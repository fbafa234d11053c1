#pragma once
// The authentication text a score submission carries, encrypted with the service's public key:
//   key=SHARED,time=SECONDS,requestkey=ID,vv=VERSION,s=SCORE
// five fields in this order, no spaces.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rankd {

struct AuthBlock {
  std::string key;
  std::int64_t time = 0;
  std::string requestId;
  std::string version;
  std::int64_t score = 0;
};

// Nothing when any field is missing, out of order, empty, or (time, score) not plain decimal.
std::optional<AuthBlock> ParseAuthBlock(std::string_view text);

}  // namespace rankd
