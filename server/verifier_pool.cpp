#include "server/verifier_pool.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <span>

#include "engine/crypto/guid.h"
#include "engine/replay/recording_chain.h"
#include "server/log_time.h"

namespace rankd {
namespace {

// How often an idle thread looks for recordings that came in at another service over the store.
constexpr auto kLookEvery = std::chrono::milliseconds(250);
// A claim outlives the verification it is for, so only a holder that died lets go of one.
constexpr std::int64_t kLeaseMarginSeconds = 60;
// The game numbers its endless games 0; only they are submitted to the boards.
constexpr std::uint8_t kEndlessMode = 0;

// The game's record of a saved endless board, and its list of pieces: a game that starts with
// pieces in it continues a board saved by an earlier run.
constexpr const char* kSavedBoardSetting = "playerSave_LevelData";
constexpr const char* kSavedPieces = "fruitDatas";

bool ContinuesASavedBoard(const engine::Recording& recording) {
  for (const engine::RecordedSetting& setting : recording.settings) {
    if (setting.key != kSavedBoardSetting) continue;
    nlohmann::json board = nlohmann::json::parse(setting.value, nullptr, false);
    if (!board.is_object()) return true;  // no board the game could read, so nothing to trust
    auto pieces = board.find(kSavedPieces);
    return pieces != board.end() && pieces->is_array() && !pieces->empty();
  }
  return false;
}

struct ClaimProblem {
  std::string why;
  Settlement settlement = Settlement::Rejected;
};

// Why the recording cannot back the score without playing it, or nothing when it may. A continued
// game comes as a chain of parts, the last of which ended on the score; the replay checks that each
// part starts from the board the one before it left, so only the first part's start is left to
// check here.
std::optional<ClaimProblem> ProblemWith(const HeldScore& held) {
  auto bytes = std::as_bytes(std::span(held.recording));
  engine::DecodedRecordingChain decoded = engine::DecodeRecordingChain(
      {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  if (!decoded.error.empty()) return ClaimProblem{"unreadable recording: " + decoded.error};
  for (const engine::Recording& part : decoded.parts)
    if (part.mode != kEndlessMode) return ClaimProblem{"a recording of a level, not of an endless game"};
  const engine::Recording& recording = decoded.parts.back();
  if (!recording.result.decided) return ClaimProblem{"a recording of a game that was left, not lost"};
  if (recording.result.score != held.score) {
    return ClaimProblem{"a recording of a game that claims " + std::to_string(recording.result.score) + ", not " +
                        std::to_string(held.score)};
  }
  // The first part's board and score come from the player's own data, which a replay takes as
  // given: the replay would match whatever board was written there. That is a game continued from
  // a board whose own recording is not there (saved by an older build, or lost with it); an honest
  // player continues games too, so it is not held against them.
  if (ContinuesASavedBoard(decoded.parts.front())) {
    return ClaimProblem{decoded.parts.size() == 1
                            ? "a game continued from a saved board, whose start no replay can check"
                            : "a chain whose first part continues a saved board, whose start no replay can check",
                        Settlement::Unverifiable};
  }
  return std::nullopt;
}

}  // namespace

VerifierPool::VerifierPool(RankStore& store, VerificationSettings settings, UnixClock clock, std::ostream& log)
    : store_(store), settings_(std::move(settings)), clock_(std::move(clock)), log_(log),
      name_(engine::NewGuid().value_or(std::to_string(reinterpret_cast<std::uintptr_t>(this)))),
      stop_(eventfd(0, EFD_CLOEXEC)) {
  for (size_t i = 0; i < settings_.verifiers; ++i) threads_.emplace_back([this, i] { Serve(i); });
}

VerifierPool::~VerifierPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // The event stays readable, so it wakes every child's wait at once; should it fail, the children
  // run to their limits and the threads wait for them.
  std::uint64_t one = 1;
  if (stop_ >= 0) [[maybe_unused]] ssize_t written = write(stop_, &one, sizeof one);
  for (std::thread& thread : threads_) thread.join();
  if (stop_ >= 0) close(stop_);
}

void VerifierPool::Wake() {
  {
    std::lock_guard lock(mutex_);
    ++wakes_;
  }
  wake_.notify_one();
}

void VerifierPool::Serve(size_t index) {
  std::string holder = name_ + "/" + std::to_string(index);
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      seen = wakes_;
    }
    bool settled = false;
    try {
      if (index == 0) {
        if (std::int64_t dropped = store_.DropOverdueScores(clock_())) {
          Log("dropped " + std::to_string(dropped) + " held score(s) whose recording did not come in time");
        }
      }
      settled = SettleOne(holder);
    } catch (const StoreError& failure) {
      Log(std::string("verifier: the rank store is not available: ") + failure.what());
    }
    if (settled) continue;
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, kLookEvery, [&] { return stopping_ || wakes_ != seen; });
  }
}

bool VerifierPool::SettleOne(const std::string& holder) {
  std::int64_t lease = settings_.limits.wallSeconds + kLeaseMarginSeconds;
  std::optional<HeldScore> held = store_.ClaimHeldScore(holder, clock_(), lease);
  if (!held) return false;
  Settlement settlement = Settlement::Rejected;
  std::string why;
  if (std::optional<ClaimProblem> problem = ProblemWith(*held)) {
    why = problem->why;
    settlement = problem->settlement;
  } else {
    VerifierVerdict verdict = VerifyInChild(settings_.game, held->recording, settings_.limits, stop_);
    if (verdict.kind == VerifierVerdict::Kind::NotRun) {
      // Not the player's doing: the claim runs out and the score is tried again.
      Log("verifier not run: " + verdict.detail);
      return false;
    }
    if (verdict.kind == VerifierVerdict::Kind::Match) settlement = Settlement::Verified;
    why = verdict.detail;
  }
  if (store_.SettleHeldScore(*held, holder, settlement)) {
    Log(std::string(settlement == Settlement::Verified ? "verified" : "rejected") + " a held score of " +
        std::to_string(held->score) + ": " + why);
  }
  return true;
}

void VerifierPool::Log(const std::string& line) {
  std::string text = LogTimeNow() + " " + line + "\n";
  std::lock_guard lock(mutex_);
  log_ << text;
  log_.flush();
}

}  // namespace rankd
