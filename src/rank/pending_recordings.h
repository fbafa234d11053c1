#pragma once
// The recordings of sent scores that the rank service has not yet acknowledged. A held high score
// waits at the service for its game's recording and is dropped when it does not come, so a
// recording must outlive a game that is closed while its upload is under way: each one is kept as
// a file in the data folder's "pending-recordings/" from just before its score goes until the
// service answers the upload, and whatever is left is sent again on the next start.
//
// The file holds the upload's request body itself ({"UserID", "RankID": 8, "RequestID",
// "Recording"}). At most kMaxKept wait; beyond that the oldest is dropped with a warning. A file
// that cannot be read back is moved aside ("*.unreadable", a few of them kept for a look) and
// never sent.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plumora {

struct PendingRecording {
  std::filesystem::path file;
  std::string userId;
  std::string requestId;
  std::vector<uint8_t> recording;
};

class PendingRecordings {
 public:
  static constexpr size_t kMaxKept = 5;
  static constexpr const char* kFolder = "pending-recordings";

  // "pending-recordings" in the data folder; nothing when the game runs without one.
  static std::optional<std::filesystem::path> Folder();
  // Keeps the recording of the score sent under `requestId`; the file, or nothing (logged) when
  // there is no data folder or it cannot be written.
  static std::optional<std::filesystem::path> Keep(const std::string& userId, const std::string& requestId,
                                                   const std::vector<uint8_t>& recording);
  // Every kept recording, oldest first. Unreadable files are set aside on the way.
  static std::vector<PendingRecording> All();
  // The service has answered for it: taken, or refused for good.
  static void Forget(const std::filesystem::path& file);
};

}  // namespace plumora
