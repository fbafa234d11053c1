/*
 * Reports zero worker threads in the browser, whatever the machine offers.
 */
#include "engine/platform/worker_threads.h"

namespace engine {

size_t WorkerThreads() { return 0; }

}  // namespace engine
