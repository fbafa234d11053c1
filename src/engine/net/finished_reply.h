#pragma once
// How a finished transfer becomes a reply, alike on every platform, so that a caller reads the
// same error for the same failure whichever HTTP stack carried the request.
#include <cstddef>
#include <optional>
#include <string>

#include "engine/net/http_client.h"

namespace engine {

// More than any reply of ours; a server that keeps sending is cut off instead of filling memory.
inline constexpr size_t kMaxReplyBytes = 4 * 1024 * 1024;

// `status` is 0 when no response arrived; `failure` is what the transfer itself reports when it
// failed; `tooLarge` when the body went past kMaxReplyBytes. The first of these that holds is the
// reply's error, then a status outside 2xx.
inline HttpReply FinishedReply(long status, std::string body, bool tooLarge, std::optional<std::string> failure) {
  HttpReply reply;
  reply.status = status;
  reply.responded = status != 0;
  reply.body = std::move(body);
  if (tooLarge)
    reply.error = "reply larger than " + std::to_string(kMaxReplyBytes) + " bytes";
  else if (failure)
    reply.error = std::move(*failure);
  else if (status < 200 || status > 299)
    reply.error = "HTTP " + std::to_string(status);
  return reply;
}

}  // namespace engine
