/*
 * Keeps one process-wide atomic count, raised by FacesAdded, against which caches of faces can
 * tell they are stale.
 */
#include "engine/render/text/font_source.h"

#include <atomic>

namespace engine {
namespace {

std::atomic<uint64_t> gGeneration{0};

}  // namespace

uint64_t FontSource::Generation() { return gGeneration.load(std::memory_order_relaxed); }

void FontSource::FacesAdded() { gGeneration.fetch_add(1, std::memory_order_relaxed); }

}  // namespace engine
