#pragma once
// RSA encryption with OAEP padding (SHA-1 for both the label digest and MGF1) from a public key in
// the XML key format:
//   <RSAKeyValue><Modulus>BASE64</Modulus><Exponent>BASE64</Exponent></RSAKeyValue>
// The rank service decrypts what the game encrypts here; `openssl pkeyutl -decrypt -pkeyopt
// rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha1` reads it too.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The raw cipher bytes (as long as the modulus), made with a fresh key from `xmlPublicKey` and
// fresh random padding each call. Nothing, after a log line, when the key text is not a usable key
// or the plain text is too long for it (at most modulus bytes - 42).
std::optional<std::string> RsaOaepSha1Encrypt(std::string_view xmlPublicKey, std::string_view plaintext);

}  // namespace engine
