/*
 * Loads the public key text into a member during initialisation and turns short texts into Base64
 * ciphertext with it. EncryptString is static and reads no member, so callers must fetch the
 * instance first and pass its key in.
 */
#include "rank/corvel_rsa_helper.h"

#include "engine/assets/basic_assets.h"
#include "engine/assets/resources.h"
#include "engine/crypto/base64.h"
#include "engine/crypto/rsa_oaep.h"

namespace plumora {

void CorvelRSAHelper::OnInit() {
  auto key = engine::Resources::Load<engine::TextAsset>(kKeyAsset);
  if (key) {
    publickey_str_2_requestai = key->Text();
  } else {
    engine::Log::Error("the rank service's public key {} is missing; scores cannot be submitted", kKeyAsset);
  }
}

std::optional<std::string> CorvelRSAHelper::EncryptString(std::string_view originalString, std::string_view publicKey) {
  // An empty key is what a failed load leaves behind, so that case ends here as a missing value.
  if (publicKey.empty()) return std::nullopt;
  std::optional<std::string> cipher = engine::RsaOaepSha1Encrypt(publicKey, originalString);
  if (!cipher) return std::nullopt;
  return engine::Base64Encode(*cipher);
}

}  // namespace plumora
