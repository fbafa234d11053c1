#pragma once
// The embedded store: one SQLite file in WAL mode, every statement prepared with bound values.
// A small pool of connections lets board reads run side by side; a submission is one IMMEDIATE
// transaction, so several processes on one file agree too.
#include <filesystem>

#include "server/rank_store.h"

namespace rankd {

std::unique_ptr<RankStore> OpenSqliteRankStore(const std::filesystem::path& file, std::string& error);

}  // namespace rankd
