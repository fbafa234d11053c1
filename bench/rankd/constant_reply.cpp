// rankd_constant_reply FILE: answers every POST /rank with the bytes of FILE, through the rank
// service's own HTTP front end (same library, same threads, same log line), on a free loopback
// port, printing "listening on http://127.0.0.1:PORT" first. What the service adds to this is its
// own work: parsing, the store, the reply.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "server/http_front_end.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: rankd_constant_reply FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const rankd::Reply reply{200, text.str(), "constant"};
  std::string error;
  auto http = rankd::HttpFrontEnd::Create(
      {[&](std::string_view, const std::string&) { return reply; }, [&] { return reply; }, [&] { return reply; }},
      std::cout, std::nullopt, error);
  std::optional<int> port = http ? http->Bind("127.0.0.1", 0) : std::nullopt;
  if (!port) {
    std::fprintf(stderr, "cannot serve: %s\n", error.c_str());
    return 1;
  }
  std::cout << "listening on http://127.0.0.1:" << *port << std::endl;
  http->Run();  // until killed
  return 0;
}
