/*
 * Turns event names into log text; an unnamed 7 becomes "7".
 */
#include "core/event_name_data_base.h"

namespace plumora {

std::string ToString(EventNameDataBase name) {
  switch (name) {
    case EventNameDataBase::imAEvent:
      return "imAEvent";
  }
  return std::to_string(static_cast<int32_t>(name));
}

}  // namespace plumora
