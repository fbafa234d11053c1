#include "engine/platform/persistent_storage.h"

namespace engine {

// SQLite's commit already put the change on the disk.
void PlayerDataChanged() {}
void PersistPlayerData() {}

}  // namespace engine
