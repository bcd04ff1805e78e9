#pragma once
// The lobby's requests, independent of the HTTP server that carries them:
//   /get_servers                 the listed servers: one JSON string holding the
//                                records joined by "|", or an empty body
//   /add_server?address=&port=&server_name=&game_mode=&map_id=
//              &current_players=&last_timestamp=
//                                lists or refreshes a server: "ok"
//   /get_recent_messages?language=  the latest announcement as a JSON string
//   /get_discord_link            the community link as a JSON string
//   /send_feedback?text=         stores the feedback: "ok"
// An announcement is checked (400 with a one-line reason) and trusted only
// for the address it comes from, or once the announced server answers the
// game port's query; senders are held to limits (429). Every refused
// request is logged in one line. Handle is safe to call from many threads.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "game/lobby/LobbyStore.h"

namespace game {

struct LobbyLimits {
  double announceIntervalSeconds = 5;  // per server and sender
  int announcesPerMinute = 30;         // per sender
  int feedbackPerMinute = 3;           // per sender
  std::size_t feedbackBytes = 2000;
  int maxServers = 10000;
  std::size_t maxTargetBytes = 4096;   // path and query
};

struct LobbyRequest {
  std::string target;         // "/path?query" as received
  std::string sender;         // the peer's address
  std::string forwardedFor;   // X-Forwarded-For, read only with trustProxy
};

struct LobbyResponse {
  int status = 200;
  std::string body;
};

class LobbyService {
 public:
  struct Options {
    LobbyLimits limits;
    bool trustProxy = false;
    std::string defaultLink;          // the link served before an operator sets one
    // Milliseconds since 1970 (tests and benchmarks pass their own).
    std::function<std::int64_t()> clock;
    // Whether a server answers the game port's query at address:port.
    std::function<bool(const std::string& address, int port)> confirm;
    // The IPv4 addresses a host name stands for.
    std::function<std::vector<std::string>(const std::string& host)> resolve;
  };

  LobbyService(LobbyStore& store, Options options);

  LobbyResponse Handle(const LobbyRequest& request);

  // The list body for these servers, as /get_servers sends it.
  static std::string ListBody(const std::vector<ServerInformation>& servers);
  // The address a request is charged to: the sender, or behind a trusted
  // proxy the last address of X-Forwarded-For (the one the proxy added).
  std::string SenderOf(const LobbyRequest& request) const;

 private:
  LobbyResponse GetServers();
  LobbyResponse AddServer(const std::map<std::string, std::string>& query, const std::string& sender);
  LobbyResponse RecentMessages(const std::map<std::string, std::string>& query);
  LobbyResponse DiscordLink();
  LobbyResponse SendFeedback(const std::map<std::string, std::string>& query, const std::string& sender);
  LobbyResponse Refuse(int status, const std::string& reason, const LobbyRequest& request, const std::string& sender);
  // True when the sender may do one more of this kind now (and counts it).
  bool Allow(const std::string& key, int perMinute, double minIntervalSeconds, std::int64_t now);
  bool Trusted(const ServerInformation& server, const std::string& sender, std::int64_t now);

  LobbyStore& store_;
  Options options_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<std::int64_t>> recent_;  // request times by key
  std::int64_t lastSweep_ = 0;
  std::unordered_map<std::string, std::int64_t> confirmed_;           // "sender address:port" until
  std::string listCache_;
  std::int64_t listCacheAt_ = -1;
  bool listStale_ = false;       // changed by this process since it was built
  bool listRebuilding_ = false;  // one request rebuilds; the others serve the old list meanwhile
};

// Checks an announcement's query; the server it lists, or nullopt with the
// reason. now is seconds since 1970.
std::optional<ServerInformation> ValidateAnnouncement(const std::map<std::string, std::string>& query,
                                                      std::int64_t nowSeconds, std::string* reason);

// A server name made safe to list: tags ("<...>") and control characters
// removed, and the characters the list format cannot carry (" \ |).
std::string CleanServerName(const std::string& name);

// Splits "path?query"; each key and value percent-decoded. False when the
// encoding is malformed.
bool ParseTarget(const std::string& target, std::string* path, std::map<std::string, std::string>* query);

}  // namespace game
