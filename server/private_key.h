#pragma once
// The service's RSA private key: read from a PEM file only the owner can read, decrypts the
// authentication blocks (OAEP with SHA-1, the game's side of it is engine/crypto/rsa_oaep.h), and
// makes new key pairs for `plumora-rankd keygen`.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace rankd {

class PrivateKey {
 public:
  // Nothing, with the reason in `error`, when the file is missing, readable or writable by group
  // or others, not a PEM RSA private key, or shorter than 2048 bits (too short for the block).
  static std::optional<PrivateKey> Load(const std::filesystem::path& pem, std::string& error);

  // The plain text, or nothing when the bytes are not a block made with our public key. Safe to
  // call from several threads at once.
  std::optional<std::string> Decrypt(std::string_view cipher) const;

  // The public half in the XML key format the game reads.
  std::string PublicKeyXml() const;

 private:
  explicit PrivateKey(EVP_PKEY* key);
  friend bool GenerateKeyPair(const std::filesystem::path& dir, std::string& error);
  std::shared_ptr<EVP_PKEY> key_;
};

// Writes DIR/private_key.pem (mode 0600) and DIR/public_key.xml for a new 2048-bit key, making DIR
// if needed. Refuses to replace an existing private key: a lost key strands every shipped game.
bool GenerateKeyPair(const std::filesystem::path& dir, std::string& error);

}  // namespace rankd
