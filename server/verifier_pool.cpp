#include "server/verifier_pool.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <span>

#include "engine/crypto/guid.h"
#include "engine/replay/recording.h"
#include "server/log_time.h"

namespace rankd {
namespace {

// How often an idle thread looks for recordings that came in at another service over the store.
constexpr auto kLookEvery = std::chrono::milliseconds(250);
// A claim outlives the verification it is for, so only a holder that died lets go of one.
constexpr std::int64_t kLeaseMarginSeconds = 60;
// The game numbers its endless games 0; only they are submitted to the boards.
constexpr std::uint8_t kEndlessMode = 0;

// Why the recording cannot back the score without playing it, or nothing when it may.
std::optional<std::string> ClaimProblem(const HeldScore& held) {
  auto bytes = std::as_bytes(std::span(held.recording));
  engine::DecodedRecording decoded =
      engine::DecodeRecording({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  if (!decoded.recording) return "unreadable recording: " + decoded.error;
  const engine::Recording& recording = *decoded.recording;
  if (recording.mode != kEndlessMode) return std::string("a recording of a level, not of an endless game");
  if (!recording.result.decided) return std::string("a recording of a game that was left, not lost");
  if (recording.result.score != held.score) {
    return "a recording of a game that claims " + std::to_string(recording.result.score) + ", not " +
           std::to_string(held.score);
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
  bool verified = false;
  std::string why;
  if (std::optional<std::string> problem = ClaimProblem(*held)) {
    why = *problem;
  } else {
    VerifierVerdict verdict = VerifyInChild(settings_.game, held->recording, settings_.limits, stop_);
    if (verdict.kind == VerifierVerdict::Kind::NotRun) {
      // Not the player's doing: the claim runs out and the score is tried again.
      Log("verifier not run: " + verdict.detail);
      return false;
    }
    verified = verdict.kind == VerifierVerdict::Kind::Match;
    why = verdict.detail;
  }
  if (store_.SettleHeldScore(*held, holder, verified)) {
    Log(std::string(verified ? "verified" : "rejected") + " a held score of " + std::to_string(held->score) + ": " + why);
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
