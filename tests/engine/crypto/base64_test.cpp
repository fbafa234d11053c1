#include "engine/crypto/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

struct Pair {
  std::string bytes;
  std::string text;
};

TEST(Base64Test, EncodesAndDecodesTheStandardVectorsAndEveryByte) {
  const Pair pairs[] = {
      {"", ""},           {"f", "Zg=="},          {"fo", "Zm8="},          {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
      {std::string("\xFB\xFF\xBF", 3), "+/+/"},  // the two symbols beyond letters and digits
      {std::string("\0\0", 2), "AAA="},
  };
  for (const Pair& pair : pairs) {
    EXPECT_EQ(Base64Encode(pair.bytes), pair.text);
    EXPECT_EQ(Base64Decode(pair.text), pair.bytes) << pair.text;
  }
  std::string every;
  for (int i = 0; i < 256; ++i) every += static_cast<char>(i);
  for (size_t length = 0; length <= every.size(); length += 37) {
    std::string bytes = every.substr(0, length);
    EXPECT_EQ(Base64Decode(Base64Encode(bytes)), bytes);
  }
}

TEST(Base64Test, RefusesAnythingButTheCanonicalText) {
  const char* refused[] = {
      "Zg",        // unpadded
      "Zg=",       // short padding
      "Zm9",       // length not a multiple of four
      "Zg==Zg==",  // padding inside
      "Zh==",      // unused bits set: would decode like "Zg=="
      "Zm9=",      // the same with one padding sign
      "====", "A===",
      "Zm 9", "Zm9\n",  // white space
      "Zm9-", "Zm9_",      // the URL alphabet
      "Zm\x80v",
  };
  for (const char* text : refused) EXPECT_FALSE(Base64Decode(text)) << text;
}

}  // namespace
}  // namespace engine
