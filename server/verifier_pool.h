#pragma once
// The threads that settle held scores: each claims a held score whose recording is in (from the
// store, so every service over one store shares the queue), checks that the recording is of an
// endless game that ended on the held score, replays it in a verifier child, and puts the score on
// its boards or drops it. One of them also drops held scores whose recording never came.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "server/rank_store.h"
#include "server/replay_verifier.h"

namespace rankd {

struct VerificationSettings {
  std::string game;  // the game binary of the build served; empty: no score is held back
  std::int64_t topRows = 100;
  unsigned verifiers = 2;
  std::int64_t recordingWaitSeconds = 600;
  VerifierLimits limits;
};

class VerifierPool {
 public:
  using UnixClock = std::function<std::int64_t()>;

  // Starts `settings.verifiers` threads at once.
  VerifierPool(RankStore& store, VerificationSettings settings, UnixClock clock, std::ostream& log);
  // Kills the verifications under way; their scores are taken again once their claims run out.
  ~VerifierPool();
  VerifierPool(const VerifierPool&) = delete;
  VerifierPool& operator=(const VerifierPool&) = delete;

  // A recording came in here: an idle thread looks at once instead of at its next look.
  void Wake();

 private:
  void Serve(size_t index);
  // Claims and settles one held score; false when none was ready.
  bool SettleOne(const std::string& holder);
  void Log(const std::string& line);

  RankStore& store_;
  VerificationSettings settings_;
  UnixClock clock_;
  std::ostream& log_;
  std::string name_;  // this pool among every service's pools, for the claims it holds

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  int stop_ = -1;  // readable once the pool stops, for the children's waits
  std::uint64_t wakes_ = 0;
  std::vector<std::thread> threads_;
};

}  // namespace rankd
