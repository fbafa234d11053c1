/*
 * The parts of the event table that need no argument types: the signature check and the log
 * reports.
 */
#include "core/event_controller.h"

#include <exception>

#include "engine/app/log.h"

namespace plumora {

void EventController::CheckSignature(EventNameDataBase name, const Chain& chain, std::type_index signature) {
  // The front link speaks for the whole chain, since AddEvent appends only after this check.
  if (!chain.empty() && chain.front().signature != signature)
    throw EventTypeError("event " + ToString(name) + " holds callbacks with other arguments");
}

void EventController::ReportMissing(EventNameDataBase name) {
  engine::Log::Error(ToString(name) + "---该事件不存在!");
}

void EventController::ReportThrown(EventNameDataBase name, std::exception_ptr error) {
  // Rethrowing is how the exception's type, and so its text, is recovered.
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    engine::Log::Error("A callback of event {} threw: {}", ToString(name), e.what());
  } catch (...) {
    engine::Log::Error("A callback of event {} threw", ToString(name));
  }
}

}  // namespace plumora
