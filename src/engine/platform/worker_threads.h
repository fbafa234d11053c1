#pragma once
// How many threads beside the main one this platform lets the engine start for background work
// (reading packaged files, decoding atlases). A browser page built without threads has none, and
// that work then runs inline.
#include <cstddef>

namespace engine {

size_t WorkerThreads();

}  // namespace engine
