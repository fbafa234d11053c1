/*
 * Keeps recordings as numbered files so that an upload survives the end of the process. Keep
 * writes one and trims the folder to the newest few; All reads them back, checks each and moves a
 * bad one aside; Forget removes one that is done with. There is no index in memory: the folder is
 * the only state, and the order of the numbered names stands for age. The removals here take an
 * error code, so a failed one is passed over instead of thrown.
 */
#include "rank/pending_recordings.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "core/numbered_files.h"
#include "engine/app/application.h"
#include "engine/app/log.h"
#include "engine/crypto/base64.h"
#include "engine/replay/recording_chain.h"
#include "rank/corvel_rank_helper.h"

namespace plumora {
namespace {

namespace fs = std::filesystem;
using engine::Log;

constexpr const char* kPrefix = "upload-";
constexpr const char* kExtension = ".json";
constexpr const char* kSetAside = ".unreadable";
// A full recording in Base64 with its few fields; anything longer is not one of ours.
constexpr uintmax_t kMaxFileBytes = engine::kMaxRecordingBytes / 3 * 4 + 4096;

// Removes the oldest of `files` until at most kMaxKept are left; whether any went.
bool KeepNewest(std::vector<fs::path>& files) {
  // The list must come oldest first, as the front goes each time: of seven files with kMaxKept at
  // 5, the first two are removed.
  bool dropped = false;
  std::error_code ec;
  while (files.size() > PendingRecordings::kMaxKept) {
    fs::remove(files.front(), ec);
    // Leaves the list even when the removal failed, or the loop would never end.
    files.erase(files.begin());
    dropped = true;
  }
  return dropped;
}

std::optional<std::string> ReadWhole(const fs::path& path) {
  std::error_code ec;
  uintmax_t size = fs::file_size(path, ec);
  // Checked before reading, so an oversized file is not loaded into memory.
  if (ec || size > kMaxFileBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that did not open has failed without reaching its end; it gives nothing instead of an
  // empty text.
  if (!in.eof() && in.fail()) return std::nullopt;
  return text;
}

// The upload a file holds, when it is whole: its fields, and a recording that reads.
std::optional<PendingRecording> Parse(const fs::path& file, const std::string& text) {
  // Bad JSON gives a discarded value here and no exception, and that is not an object either.
  nlohmann::json body = nlohmann::json::parse(text, nullptr, false);
  if (!body.is_object()) return std::nullopt;
  auto text_of = [&body](const char* name) -> const std::string* {
    auto field = body.find(name);
    return field != body.end() && field->is_string() ? &field->get_ref<const std::string&>() : nullptr;
  };
  const std::string* userId = text_of("UserID");
  const std::string* requestId = text_of("RequestID");
  const std::string* encoded = text_of("Recording");
  if (!userId || !requestId || requestId->empty() || !encoded) return std::nullopt;
  std::optional<std::string> bytes = engine::Base64Decode(*encoded);
  if (!bytes) return std::nullopt;
  std::vector<uint8_t> recording(bytes->begin(), bytes->end());
  // Decoded only as a check; the bytes themselves are returned for sending.
  if (!engine::DecodeRecordingChain(recording).error.empty()) return std::nullopt;
  return PendingRecording{file, *userId, *requestId, std::move(recording)};
}

void SetAside(const fs::path& file) {
  fs::path aside = file;
  aside += kSetAside;
  std::error_code ec;
  fs::rename(file, aside, ec);
  // A bad file that stayed under its name would be read and refused again on each call of All.
  if (ec) fs::remove(file, ec);
  Log::Warning("the kept recording {} cannot be read; it is set aside as {} and not sent", file.string(),
               aside.filename().string());
  std::vector<fs::path> asideFiles = NumberedFiles(file.parent_path(), kPrefix, kSetAside);
  KeepNewest(asideFiles);
}

}  // namespace

std::optional<fs::path> PendingRecordings::Folder() {
  const fs::path& data = engine::Application::persistentDataPath();
  if (data.empty()) return std::nullopt;
  return data / kFolder;
}

std::optional<fs::path> PendingRecordings::Keep(const std::string& userId, const std::string& requestId,
                                                const std::vector<uint8_t>& recording) {
  std::optional<fs::path> folder = Folder();
  if (!folder) return std::nullopt;
  std::error_code ec;
  fs::create_directories(*folder, ec);
  std::vector<fs::path> kept = NumberedFiles(*folder, kPrefix, kExtension);
  fs::path file = NextNumberedFile(*folder, kept, kPrefix, kExtension);
  if (!WriteWholeFile(file, CorvelRankHelper::RecordingBody(userId, requestId, recording))) {
    Log::Warning("the game's recording could not be kept in {}; it is sent from memory only", file.string());
    return std::nullopt;
  }
  // Appended last as the newest, so trimming takes an older file and not this one: with five kept
  // already, the first goes.
  kept.push_back(file);
  if (KeepNewest(kept))
    Log::Warning("more than {} recordings wait for the rank service; the oldest are dropped", kMaxKept);
  return file;
}

std::vector<PendingRecording> PendingRecordings::All() {
  std::vector<PendingRecording> pending;
  std::optional<fs::path> folder = Folder();
  if (!folder) return pending;
  std::error_code ec;
  // A write the game was closed in the middle of; the recording it was for went out from memory.
  for (const fs::path& partial : NumberedFiles(*folder, kPrefix, ".part")) fs::remove(partial, ec);
  for (const fs::path& file : NumberedFiles(*folder, kPrefix, kExtension)) {
    std::optional<std::string> text = ReadWhole(file);
    std::optional<PendingRecording> upload = text ? Parse(file, *text) : std::nullopt;
    if (upload) {
      pending.push_back(std::move(*upload));
    } else {
      SetAside(file);
    }
  }
  return pending;
}

void PendingRecordings::Forget(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
}

}  // namespace plumora
