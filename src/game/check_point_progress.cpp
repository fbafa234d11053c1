/*
 * Moves two saved level counters after a win: from current 5 and passed 5, with maxCP higher, both
 * become 6 and 5 is returned.
 */
#include "game/check_point_progress.h"

#include "save/global_data_manager.h"

namespace plumora {

int RecordCheckPointWin() {
  GlobalDataManager& data = GlobalDataManager::Instance();
  int won = data.curCheckPoint;
  if (data.curCheckPoint < data.maxCP) data.curCheckPoint += 1;
  if (data.passCP() < data.curCheckPoint) data.passCP(data.passCP() + 1);
  return won;
}

}  // namespace plumora
