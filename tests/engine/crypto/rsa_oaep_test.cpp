/*
 * Encrypts with RsaOaepSha1Encrypt and lets the openssl command decrypt the result. The suite
 * makes one key pair in a temporary directory: the private half stays in a PEM file for openssl,
 * and the public half becomes the XML text our code reads. The last test covers keys and texts
 * that must be refused.
 */
#include "engine/crypto/rsa_oaep.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/app/log.h"
#include "engine/crypto/base64.h"
#include "engine/crypto/rsa_key_xml.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

using plumora::testing::CommandResult;
using plumora::testing::RunCommand;

// Each pair of digits becomes one byte, so "01FF" gives the bytes 1 and 255; an odd last digit is
// dropped.
std::string HexToBytes(std::string_view hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return bytes;
}

// One key pair made by the openssl command, so our side is checked against a tool we did not write.
class RsaOaepTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new plumora::testing::TempDir();
    privateKey_ = (dir_->path / "private.pem").string();
    std::optional<CommandResult> made = RunCommand(
        {"openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", privateKey_});
    ASSERT_TRUE(made && made->exitCode == 0);
    std::optional<CommandResult> modulus = RunCommand({"openssl", "rsa", "-in", privateKey_, "-noout", "-modulus"});
    ASSERT_TRUE(modulus && modulus->exitCode == 0);
    // The command prints "Modulus=" and then the hex digits; what follows the equals sign is kept,
    // without the line end.
    std::string hex = modulus->out.substr(modulus->out.find('=') + 1);
    hex.erase(hex.find_last_not_of("\r\n") + 1);
    // The exponent is 65537, high byte first. Its length is passed because the zero byte in the
    // middle would otherwise end the string.
    xml_ = WriteRsaKeyXml({HexToBytes(hex), std::string("\x01\x00\x01", 3)});
  }
  static void TearDownTestSuite() { delete dir_; }

  static std::optional<std::string> DecryptWithOpenssl(const std::string& cipher) {
    std::filesystem::path in = dir_->path / "cipher.bin";
    // The temporary stream closes at the end of this statement, so the whole cipher is on disk
    // before openssl opens the file.
    std::ofstream(in, std::ios::binary) << cipher;
    std::optional<CommandResult> plain =
        RunCommand({"openssl", "pkeyutl", "-decrypt", "-inkey", privateKey_, "-in", in.string(), "-pkeyopt",
                    "rsa_padding_mode:oaep", "-pkeyopt", "rsa_oaep_md:sha1"});
    // A failed decryption gives nullopt, which keeps it apart from an empty text decrypted
    // correctly.
    if (!plain || plain->exitCode != 0) return std::nullopt;
    return plain->out;
  }

  static inline plumora::testing::TempDir* dir_ = nullptr;
  static inline std::string privateKey_;
  static inline std::string xml_;
};

TEST_F(RsaOaepTest, TheOpensslCommandDecryptsWhatWeEncrypt) {
  // OAEP with SHA-1 takes 2 * 20 + 2 = 42 bytes of the 256-byte modulus, leaving 214 for the text.
  const std::string texts[] = {
      "key=abcdefghij0123456789,time=1766664000,requestkey=0f8e7d6c-5b4a-4392-8170-6f5e4d3c2b1a_1766664000_"
      "3f2c9a0e-7b1d-4e5f-9a86-0c1d2e3f4a5b_1,vv=1.0.0,s=123456",
      "",
      std::string(256 - 42, 'x'),  // the longest text a 2048-bit key takes
      std::string("\0\xFF\x80 bytes", 9),
  };
  for (const std::string& text : texts) {
    std::optional<std::string> cipher = RsaOaepSha1Encrypt(xml_, text);
    ASSERT_TRUE(cipher) << text.size();
    // The cipher is as long as the modulus, 2048 / 8 = 256 bytes, even for the empty text.
    EXPECT_EQ(cipher->size(), 256u);
    EXPECT_EQ(DecryptWithOpenssl(*cipher), text) << text.size();
  }
}

// OAEP mixes in a random seed, so equal texts must not give equal ciphers.
TEST_F(RsaOaepTest, EveryEncryptionIsFreshlyPadded) {
  std::optional<std::string> first = RsaOaepSha1Encrypt(xml_, "s=1");
  std::optional<std::string> second = RsaOaepSha1Encrypt(xml_, "s=1");
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
}

TEST_F(RsaOaepTest, KeyTextWrappedOverLinesStillReads) {
  std::optional<RsaPublicNumbers> numbers = ParseRsaKeyXml(xml_);
  ASSERT_TRUE(numbers);
  std::string modulus = Base64Encode(numbers->modulus);
  std::string wrapped;
  // The 344 Base64 characters become five lines of 64 and one of 24. Base64Decode refuses white
  // space, so it has to be removed before decoding.
  for (size_t i = 0; i < modulus.size(); i += 64) wrapped += "\n    " + modulus.substr(i, 64);
  std::string xml = "<?xml version=\"1.0\"?>\n<RSAKeyValue>\n  <Modulus>" + wrapped +
                    "\n  </Modulus>\n  <Exponent>AQAB</Exponent>\n</RSAKeyValue>\n";
  std::optional<std::string> cipher = RsaOaepSha1Encrypt(xml, "wrapped");
  ASSERT_TRUE(cipher);
  EXPECT_EQ(DecryptWithOpenssl(*cipher), "wrapped");
}

TEST_F(RsaOaepTest, UnusableKeysAndTooLongTextsGiveNothingAndSayWhy) {
  std::string modulus = Base64Encode(ParseRsaKeyXml(xml_)->modulus);
  struct Case {
    const char* what;
    std::string xml;
    std::string text;
  };
  // Apart from the named fault each case is usable, so nothing else explains the refusal. 215
  // bytes is one over the limit, and AAAA decodes to three zero bytes, an even number.
  const Case cases[] = {
      {"one byte too long", xml_, std::string(256 - 41, 'x')},
      {"empty key text", "", "s=1"},
      {"not XML", "RSAKeyValue Modulus", "s=1"},
      {"other root", "<Key><Modulus>" + modulus + "</Modulus><Exponent>AQAB</Exponent></Key>", "s=1"},
      {"no exponent", "<RSAKeyValue><Modulus>" + modulus + "</Modulus></RSAKeyValue>", "s=1"},
      {"empty modulus", "<RSAKeyValue><Modulus></Modulus><Exponent>AQAB</Exponent></RSAKeyValue>", "s=1"},
      {"modulus not Base64", "<RSAKeyValue><Modulus>%%%%</Modulus><Exponent>AQAB</Exponent></RSAKeyValue>", "s=1"},
      {"even modulus", "<RSAKeyValue><Modulus>AAAA</Modulus><Exponent>AQAB</Exponent></RSAKeyValue>", "s=1"},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps an earlier case's error from satisfying the check.
    LogCapture log;
    EXPECT_FALSE(RsaOaepSha1Encrypt(c.xml, c.text)) << c.what;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "RSA encryption failed")) << c.what;
  }
}

}  // namespace
}  // namespace engine
