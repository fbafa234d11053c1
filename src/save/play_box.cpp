/*
 * Answers box requests through one shared function pointer, empty while none is installed.
 */
#include "save/play_box.h"

namespace plumora {
namespace {
PlayBox::Source source = nullptr;
}  // namespace

void PlayBox::SetSource(Source s) { source = s; }

std::optional<PlayBox> PlayBox::Current() { return source ? source() : std::nullopt; }

}  // namespace plumora
