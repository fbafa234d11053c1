#pragma once
// The shared store for several machines: one Redis. Each board is a sorted set of user ids, each
// player a hash, each seen request id a key set with NX and an expiry. A submission is one Lua
// script, so it is one step for every process at once. Commands go out as argument vectors, never
// as text with values pasted in.
#include <string>

#include "server/rank_store.h"

namespace rankd {

std::unique_ptr<RankStore> OpenRedisRankStore(const std::string& host, int port, std::string& error);

}  // namespace rankd
