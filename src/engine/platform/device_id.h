#pragma once
// A stable, anonymous id of this computer for the leaderboard and analytics: 32 hex digits. It is
// derived from the machine id (hashed with our own name, so it cannot be traced back to the
// machine id or matched with another program's id); without a machine id, a random id is made once
// and kept in the data folder.
#include <filesystem>
#include <string>

namespace engine {

std::string DeviceId(const std::filesystem::path& dataDir,
                     const std::filesystem::path& machineIdFile = "/etc/machine-id");

}  // namespace engine
