#pragma once
// Headless players for load tests: N client worlds in this process, each
// with a store of its own in a temporary folder and the name "Player i",
// joined to one server and kept connected.
#include <string>

namespace server {

struct HeadlessClientOptions {
  std::string contentDir = "content";
  std::string host = "127.0.0.1";
  int port = 7777;
  int clients = 1;
  double seconds = 0;  // 0: until a signal
  std::string navCacheDir;  // "": the user's cache folder
};

// Exit code: 0, or 1 when a client could not connect, was refused, dropped
// or lost its connection. Players run on when others fail; the run ends at
// `seconds` or when every player is gone.
int RunHeadlessClients(const HeadlessClientOptions& options);

// "HOST:PORT" (the host may be a name, IPv4 or a bracketed IPv6 address).
bool ParseHostPort(const std::string& text, std::string* host, int* port);

}  // namespace server
