/*
 * Encrypts a short text with a public key given as XML, using OpenSSL's EVP interface. The XML
 * yields two byte strings, these become big numbers, then a parameter list, then a key, and the
 * key drives one encryption. OpenSSL handles sit in owning pointers, so each early return releases
 * what was made so far. Failures in the helpers come back as null and are logged once, by the
 * public function through Fail.
 */
#include "engine/crypto/rsa_oaep.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <memory>

#include "engine/app/log.h"
#include "engine/crypto/rsa_key_xml.h"

namespace engine {
namespace {

// The free function is part of the type, so the deleter holds no state and a handle needs no
// deleter passed when it is made.
template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using BigNum = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;
using ParamBuilder = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM, OSSL_PARAM_free>>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;

BigNum ToBigNum(const std::string& bigEndian) {
  return BigNum(BN_bin2bn(reinterpret_cast<const unsigned char*>(bigEndian.data()),
                          static_cast<int>(bigEndian.size()), nullptr));
}

std::optional<std::string> Fail(std::string_view what) {
  char reason[256] = "";
  // Takes the oldest queued error, then clears the rest so that a later failure does not report
  // it. With an empty queue the reason stays blank and the log line leaves out the colon.
  if (unsigned long code = ERR_get_error()) ERR_error_string_n(code, reason, sizeof reason);
  ERR_clear_error();
  Log::Error("RSA encryption failed: {}{}{}", what, *reason ? ": " : "", reason);
  return std::nullopt;
}

Key PublicKey(const RsaPublicNumbers& numbers) {
  BigNum n = ToBigNum(numbers.modulus);
  BigNum e = ToBigNum(numbers.exponent);
  ParamBuilder builder(OSSL_PARAM_BLD_new());
  if (!n || !e || !builder || !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) ||
      !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.get())) {
    return nullptr;
  }
  // The builder refers to n and e until this call turns them into parameters, so both must still
  // be alive here.
  Params params(OSSL_PARAM_BLD_to_param(builder.get()));
  KeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  // Stays a raw pointer because OpenSSL writes the new key through its address; ownership passes
  // to the smart pointer on return.
  EVP_PKEY* key = nullptr;
  if (!params || !context || EVP_PKEY_fromdata_init(context.get()) <= 0 ||
      EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0) {
    return nullptr;
  }
  return Key(key);
}

}  // namespace

std::optional<std::string> RsaOaepSha1Encrypt(std::string_view xmlPublicKey, std::string_view plaintext) {
  std::optional<RsaPublicNumbers> numbers = ParseRsaKeyXml(xmlPublicKey);
  if (!numbers) return Fail("the public key is not an RSA key value with Base64 Modulus and Exponent");
  Key key = PublicKey(*numbers);
  if (!key) return Fail("the public key's numbers do not make a key");

  KeyContext context(EVP_PKEY_CTX_new(key.get(), nullptr));
  // The order counts: padding can be set only once the encrypt operation is initialised, and the
  // two digests only once the padding is OAEP.
  if (!context || EVP_PKEY_encrypt_init(context.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_OAEP_PADDING) <= 0 ||
      EVP_PKEY_CTX_set_rsa_oaep_md(context.get(), EVP_sha1()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_mgf1_md(context.get(), EVP_sha1()) <= 0) {
    return Fail("cannot set up OAEP with SHA-1");
  }
  const auto* in = reinterpret_cast<const unsigned char*>(plaintext.data());
  size_t size = 0;
  // With no output buffer the call only reports the size needed. A 2048-bit key gives 256 bytes
  // and takes at most 256 - 42 = 214 bytes of plain text, 42 being two 20-byte SHA-1 digests plus
  // two.
  if (EVP_PKEY_encrypt(context.get(), nullptr, &size, in, plaintext.size()) <= 0) return Fail("no cipher size");
  std::string cipher(size, '\0');
  if (EVP_PKEY_encrypt(context.get(), reinterpret_cast<unsigned char*>(cipher.data()), &size, in,
                       plaintext.size()) <= 0) {
    return Fail("the plain text does not fit the key");
  }
  // The second call stores the length really written in size.
  cipher.resize(size);
  return cipher;
}

}  // namespace engine
