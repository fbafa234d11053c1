/*
 * Stores the parts of a continued endless game as one chain file whose name is derived from the
 * saved board's text. Keep and For both go through FileFor, so they meet only when given exactly
 * the same text. Keep writes the new file before it removes the others, and falls back to Clear
 * when the parts are out of bounds or the write fails.
 */
#include "replay/recording_so_far.h"

#include <fmt/format.h>

#include <system_error>

#include "core/numbered_files.h"
#include "engine/app/application.h"
#include "engine/app/log.h"
#include "engine/replay/recording_chain.h"
#include "replay/game_records.h"

namespace plumora {
namespace {

namespace fs = std::filesystem;

constexpr const char* kExtension = ".plrc";

// 64-bit FNV-1a. The name has to come out the same in a later run, which std::hash does not
// promise.
uint64_t Fnv1a(std::string_view text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// An empty `keep` matches no entry, which is how Clear removes everything. With the error code a
// folder that cannot be opened gives an empty loop instead of an exception. `keep` must be built
// from the same `folder`, as paths are compared as written.
void RemoveAllBut(const fs::path& folder, const fs::path& keep) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
    if (entry.path() != keep) fs::remove(entry.path(), ec);
}

}  // namespace

std::optional<fs::path> RecordingSoFar::Folder() {
  const fs::path& data = engine::Application::persistentDataPath();
  if (data.empty()) return std::nullopt;
  return data / kFolder;
}

std::optional<fs::path> RecordingSoFar::FileFor(std::string_view boardText) {
  std::optional<fs::path> folder = Folder();
  if (!folder) return std::nullopt;
  // Padded to 16 hex digits, so a hash of 0x1f gives board-000000000000001f.plrc.
  return *folder / fmt::format("board-{:016x}{}", Fnv1a(boardText), kExtension);
}

bool RecordingSoFar::Keep(std::string_view boardText, const std::vector<engine::Recording>& parts) {
  std::optional<fs::path> file = FileFor(boardText);
  if (!file) return false;
  std::vector<std::vector<uint8_t>> encoded;
  for (const engine::Recording& part : parts) encoded.push_back(engine::EncodeRecording(part));
  size_t bytes = engine::RecordingChainBytes(encoded);
  // The bytes are those of the whole chain, so parts that fit one by one can still be too much
  // together.
  if (parts.empty() || parts.size() > engine::kMaxChainParts || bytes > engine::kMaxRecordingBytes) {
    engine::Log::Warning("The game's recording so far ({} parts, {} bytes) is past what a rank service takes; "
                         "it is not kept, and the continued game will not be verified",
                         parts.size(), bytes);
    Clear();
    return false;
  }
  std::vector<uint8_t> chain = engine::EncodeRecordingChain(encoded);
  std::error_code ec;
  fs::create_directories(file->parent_path(), ec);
  if (!WriteWholeFile(*file, {reinterpret_cast<const char*>(chain.data()), chain.size()})) {
    engine::Log::Warning("The game's recording so far could not be written to {}", file->string());
    Clear();
    return false;
  }
  // Another board means another file name, so writing does not replace the previous file; it has
  // to be removed here.
  RemoveAllBut(file->parent_path(), *file);
  return true;
}

std::vector<engine::Recording> RecordingSoFar::For(std::string_view boardText) {
  std::optional<fs::path> file = FileFor(boardText);
  std::error_code ec;
  // Having no file is an ordinary case, so it is answered with no parts and no warning.
  if (!file || !fs::exists(*file, ec)) return {};
  std::string error;
  std::optional<std::vector<uint8_t>> bytes = GameRecords::ReadBytes(*file, error);
  if (!bytes) return {};
  engine::DecodedRecordingChain chain = engine::DecodeRecordingChain(*bytes);
  if (!chain.error.empty())
    engine::Log::Warning("The game's recording so far in {} cannot be read: {}", file->string(), chain.error);
  return std::move(chain.parts);
}

void RecordingSoFar::Clear() {
  std::optional<fs::path> folder = Folder();
  std::error_code ec;
  if (folder && fs::exists(*folder, ec)) RemoveAllBut(*folder, {});
}

}  // namespace plumora
