#pragma once
// Encrypts the authentication block of a score submission with the rank service's public key, so
// that only the service can read it. The key ships with the game as "RSAKey/public_key.xml" and is
// read once, on first use.
#include <optional>
#include <string>
#include <string_view>

#include "core/scene_singleton.h"

namespace plumora {

class CorvelRSAHelper : public SceneSingleton<CorvelRSAHelper> {
 public:
  static std::string_view TypeName() { return "CorvelRSAHelper"; }
  // RSAKey/public_key.xml among the packaged assets.
  static constexpr std::string_view kKeyAsset = "RSAKey/public_key";

  // The key text; empty when the asset could not be read.
  std::string publickey_str_2_requestai;

  // RSA-OAEP (SHA-1) of the UTF-8 text with a key made afresh from `publicKey`, as standard
  // Base64; nothing when the key is missing or unusable or the text too long for it.
  static std::optional<std::string> EncryptString(std::string_view originalString, std::string_view publicKey);

 private:
  void OnInit() override;
};

}  // namespace plumora
