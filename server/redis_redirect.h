#pragma once
// A Redis Cluster node's answer that the command belongs elsewhere:
//   "MOVED <slot> <host>:<port>"  the slot lives on that node now: go there from now on;
//   "ASK <slot> <host>:<port>"    the slot is being moved there and this key has gone already: ask
//                                 that node this once (after "ASKING"), and come back next time.
// An empty host is the node that answered.
#include <optional>
#include <string>
#include <string_view>

namespace rankd {

struct RedisRedirect {
  enum class Kind { Moved, Ask };
  Kind kind = Kind::Moved;
  std::string host;  // empty: the same host
  int port = 0;
};

// The redirect an error reply names; nothing for any other error, or one that is malformed.
std::optional<RedisRedirect> ParseRedisRedirect(std::string_view error);

}  // namespace rankd
