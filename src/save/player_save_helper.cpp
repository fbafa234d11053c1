#include "save/player_save_helper.h"

namespace plumora {

void PlayerSaveHelper::RefreshAndSentAction() {
  const engine::UtcTime now = engine::Clock::Current().Now();
  // A moment more than a day ahead was stored before the clock was set back; waiting for it would
  // lock the check-in away, so the next boundary is counted from now.
  if (Data().refresh_Daily - now > std::chrono::days{1}) {
    Data().refresh_Daily = NextGameDayStart(now);
    Save();
    return;
  }
  if (now < Data().refresh_Daily) return;
  Data().refresh_Daily = NextGameDayStart(now);
  onRefresh_Daily.Invoke();
  Save();
}

}  // namespace plumora
