/*
 * Loads an RSA private key from a PEM file, decrypts blocks with it, exports its public half as
 * XML, and writes new key pairs to disk. Load and GenerateKeyPair both hand the raw OpenSSL key to
 * a PrivateKey as soon as they have it, so their later early returns free it. Both report failures
 * as text in `error`, some of it from OpenSSL's per-thread error queue. Decrypt gives no reason
 * and clears that queue, so its failures do not turn up in a later message.
 */
#include "server/private_key.h"

#include <fcntl.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "engine/crypto/rsa_key_xml.h"

namespace rankd {
namespace {

namespace fs = std::filesystem;

// The floor for loaded keys and the size of new ones; the message in Load spells the number out
// and must change with it.
constexpr int kMinimumBits = 2048;

std::string OpensslReason() {
  char reason[256] = "";
  if (unsigned long code = ERR_get_error()) ERR_error_string_n(code, reason, sizeof reason);
  ERR_clear_error();
  return reason;
}

// Big-endian bytes without leading zeros, so an exponent of 65537 gives the three bytes 01 00 01;
// empty when the key lacks the parameter.
std::string BigNumBytes(const EVP_PKEY* key, const char* name) {
  BIGNUM* number = nullptr;
  if (!EVP_PKEY_get_bn_param(key, name, &number)) return {};
  std::string bytes(BN_num_bytes(number), '\0');
  BN_bn2bin(number, reinterpret_cast<unsigned char*>(bytes.data()));
  BN_free(number);
  return bytes;
}

}  // namespace

PrivateKey::PrivateKey(EVP_PKEY* key) : key_(key, EVP_PKEY_free) {}

std::optional<PrivateKey> PrivateKey::Load(const fs::path& pem, std::string& error) {
  struct stat info {};
  if (stat(pem.c_str(), &info) != 0) {
    error = "cannot read the private key " + pem.string();
    return std::nullopt;
  }
  // One group or other bit is enough to refuse: mode 0640 leaves 0040 here, while 0600 leaves 0.
  if (info.st_mode & (S_IRWXG | S_IRWXO)) {
    error = "the private key " + pem.string() + " is open to other users; chmod 600 it";
    return std::nullopt;
  }
  FILE* file = std::fopen(pem.c_str(), "rb");
  if (!file) {
    error = "cannot read the private key " + pem.string();
    return std::nullopt;
  }
  EVP_PKEY* key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  if (!key) {
    error = pem.string() + " is not a PEM private key: " + OpensslReason();
    return std::nullopt;
  }
  PrivateKey loaded(key);
  if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA || EVP_PKEY_get_bits(key) < kMinimumBits) {
    error = pem.string() + " is not an RSA key of at least 2048 bits";
    return std::nullopt;
  }
  return loaded;
}

std::optional<std::string> PrivateKey::Decrypt(std::string_view cipher) const {
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new(key_.get(), nullptr),
                                                                      EVP_PKEY_CTX_free);
  const auto* in = reinterpret_cast<const unsigned char*>(cipher.data());
  size_t size = 0;
  // The order matters: padding and digests can only be set after decrypt_init, and both digests
  // must match those used to encrypt. The last call, with no output buffer, only asks for an upper
  // bound on the plain text's size.
  if (!context || EVP_PKEY_decrypt_init(context.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_OAEP_PADDING) <= 0 ||
      EVP_PKEY_CTX_set_rsa_oaep_md(context.get(), EVP_sha1()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_mgf1_md(context.get(), EVP_sha1()) <= 0 ||
      EVP_PKEY_decrypt(context.get(), nullptr, &size, in, cipher.size()) <= 0) {
    ERR_clear_error();
    return std::nullopt;
  }
  std::string plain(size, '\0');
  if (EVP_PKEY_decrypt(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &size, in, cipher.size()) <= 0) {
    ERR_clear_error();
    return std::nullopt;
  }
  // The second call set `size` to the real length, which OAEP makes shorter than the bound.
  plain.resize(size);
  return plain;
}

std::string PrivateKey::PublicKeyXml() const {
  return engine::WriteRsaKeyXml({BigNumBytes(key_.get(), OSSL_PKEY_PARAM_RSA_N),
                                 BigNumBytes(key_.get(), OSSL_PKEY_PARAM_RSA_E)});
}

bool GenerateKeyPair(const fs::path& dir, std::string& error) {
  std::error_code ignored;
  fs::create_directories(dir, ignored);
  fs::path pemPath = dir / "private_key.pem";
  EVP_PKEY* made = EVP_RSA_gen(kMinimumBits);
  if (!made) {
    error = "cannot make an RSA key: " + OpensslReason();
    return false;
  }
  PrivateKey key(made);
  // O_EXCL: an existing key is never overwritten, and the file is never open to others, not even
  // between creation and a chmod.
  int fd = open(pemPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) {
    error = fs::exists(pemPath) ? pemPath.string() + " already exists; move it away to make a new key"
                                : "cannot create " + pemPath.string();
    return false;
  }
  FILE* file = fdopen(fd, "wb");
  bool written = file && PEM_write_PrivateKey(file, made, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  // fclose comes first in the expression so that the file is closed even after a failed write, and
  // its result counts because buffered bytes may only reach the disk then. Without a FILE the
  // descriptor is still ours to close.
  written = (file ? std::fclose(file) == 0 : (close(fd), false)) && written;
  if (!written) {
    error = "cannot write " + pemPath.string();
    // A partial file left here would make the next run stop at O_EXCL.
    fs::remove(pemPath, ignored);
    return false;
  }
  fs::path xmlPath = dir / "public_key.xml";
  std::ofstream xml(xmlPath, std::ios::binary | std::ios::trunc);
  xml << key.PublicKeyXml() << '\n';
  if (!xml.flush()) {
    error = "cannot write " + xmlPath.string();
    return false;
  }
  return true;
}

}  // namespace rankd
