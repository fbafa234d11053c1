/*
 * Produces the same 32 hex digits on each start, either by hashing the machine id or, failing
 * that, by reading back a random id kept in the data folder. The machine id is tried first, so the
 * stored file is neither read nor written while that source works.
 */
#include "engine/platform/device_id.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <optional>
#include <random>
#include <system_error>

#include "engine/app/log.h"

namespace engine {
namespace {

constexpr size_t kIdBytes = 16;
constexpr const char* kStoredIdFile = "device-id";

std::string Hex(const unsigned char* bytes, size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    // The high half of the byte comes first, so 0x3f becomes "3f" and `count` bytes give 2 *
    // `count` digits.
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

bool IsHexId(const std::string& text, size_t digits) {
  return text.size() == digits &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

std::optional<std::string> FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  return line;
}

std::optional<std::string> FromMachineId(const std::filesystem::path& machineIdFile) {
  std::optional<std::string> machineId = FirstLine(machineIdFile);
  // An empty or "uninitialized" machine id (first boot, some containers) is no id at all.
  if (!machineId || !IsHexId(*machineId, 32)) return std::nullopt;
  // The prefix makes the digest particular to this game. Changing it would give a new id to each
  // computer that relies on its machine id.
  std::string input = "plumora-device-id:" + *machineId;
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  if (!EVP_Digest(input.data(), input.size(), digest.data(), &size, EVP_sha256(), nullptr)) return std::nullopt;
  // SHA-256 yields 32 bytes; the first 16 are kept, so this id has the same 32 digits as a stored
  // one.
  return Hex(digest.data(), kIdBytes);
}

std::string FromDataFolder(const std::filesystem::path& dataDir) {
  std::filesystem::path file = dataDir / kStoredIdFile;
  // A missing, shortened or otherwise malformed file counts as no id, and a new one is made below.
  if (std::optional<std::string> stored = FirstLine(file); stored && IsHexId(*stored, 2 * kIdBytes)) {
    return *stored;
  }
  std::array<unsigned char, kIdBytes> bytes{};
  std::random_device random;
  for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random());
  std::string id = Hex(bytes.data(), bytes.size());

  // Written aside and renamed, so a crash never leaves half an id that would change next start.
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  std::ofstream(temporary) << id << '\n';
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  if (ec) Log::Warning("Cannot keep the device id in {}: {}; it will change next start", file.string(), ec.message());
  return id;
}

}  // namespace

std::string DeviceId(const std::filesystem::path& dataDir, const std::filesystem::path& machineIdFile) {
  if (std::optional<std::string> id = FromMachineId(machineIdFile)) return *id;
  return FromDataFolder(dataDir);
}

}  // namespace engine
