#include "engine/platform/persistent_storage.h"

#include <emscripten.h>

namespace engine {
namespace {

// One copy at a time: a change that comes while a copy runs is taken by one more copy after it.
// plumoraPersist is set up by the page's start-up script, which mounted the data folder.
EM_JS(void, StartCopy, (), {
  if (typeof Module.plumoraPersist === 'function') Module.plumoraPersist();
});

}  // namespace

void PlayerDataChanged() { StartCopy(); }
void PersistPlayerData() { StartCopy(); }

}  // namespace engine
