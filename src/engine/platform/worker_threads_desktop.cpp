/*
 * Reports the machine's hardware thread count, 0 when it is unknown.
 */
#include "engine/platform/worker_threads.h"

#include <thread>

namespace engine {

size_t WorkerThreads() { return std::thread::hardware_concurrency(); }

}  // namespace engine
