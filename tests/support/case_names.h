#pragma once
// The name a parameterised test's case is listed under: its `name`, with every character a test
// name cannot hold turned into '_' ("words at spaces" becomes "words_at_spaces").
//
//   INSTANTIATE_TEST_SUITE_P(Cases, WrapTest, testing::ValuesIn(kWrapCases), plumora::testing::CaseName());
//
// GoogleTest prints a parameter it cannot print as "48-byte object <...>", also in the names
// ctest lists; a case struct prints as its name with
//
//   friend void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace plumora::testing {

struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    std::string name(info.param.name);
    for (char& ch : name)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
  }
};

}  // namespace plumora::testing
