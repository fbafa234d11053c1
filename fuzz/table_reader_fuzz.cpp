// libFuzzer target of the level and language table reader. Any bytes must read as tables or as a
// clear error, never crash. The first byte chooses what the rest is:
//   even  a whole file, header included (which nearly always fails the digest check);
//   odd   the content behind a good header, so the fuzzer gets past the digest to the fields.
// Whatever reads as tables must write out with the exporter and read back to the same tables.
#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "config/level_language_table.h"
#include "export_tables.h"

namespace {

std::vector<uint8_t> BehindAGoodHeader(std::span<const uint8_t> content) {
  std::vector<uint8_t> file = {'T', 'T'};
  for (int shift = 0; shift < 32; shift += 8)
    file.push_back(static_cast<uint8_t>(plumora::kTableFormatVersion >> shift));
  file.push_back(static_cast<uint8_t>(plumora::kTableBuildId.size()));
  file.insert(file.end(), plumora::kTableBuildId.begin(), plumora::kTableBuildId.end());
  uint8_t digest[32];
  unsigned int size = 0;
  EVP_Digest(content.data(), content.size(), digest, &size, EVP_sha256(), nullptr);
  file.insert(file.end(), digest, digest + 32);
  file.insert(file.end(), content.begin(), content.end());
  return file;
}

bool Same(const plumora::Table& a, const plumora::Table& b) {
  if (a.language.size() != b.language.size() || a.LevelData.size() != b.LevelData.size()) return false;
  for (size_t i = 0; i < a.language.size(); ++i)
    if (a.language[i].ID != b.language[i].ID || a.language[i].texts != b.language[i].texts) return false;
  for (size_t i = 0; i < a.LevelData.size(); ++i) {
    const plumora::LevelDataDefine& x = a.LevelData[i];
    const plumora::LevelDataDefine& y = b.LevelData[i];
    if (x.List != y.List || x.ID != y.ID || x.Success_condition != y.Success_condition || x.Level_map != y.Level_map ||
        x.Level_step != y.Level_step)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::span<const uint8_t> rest(data + 1, size - 1);
  std::vector<uint8_t> file = data[0] % 2 ? BehindAGoodHeader(rest) : std::vector<uint8_t>(rest.begin(), rest.end());
  std::string error;
  std::optional<plumora::Table> table = plumora::ReadTableFile(file, error);
  if (!table) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::optional<plumora::Table> again = plumora::ReadTableFile(table_export::WriteTableFile(*table), error);
  if (!again || !Same(*table, *again)) std::abort();
  return 0;
}
