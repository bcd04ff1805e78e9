#pragma once
// The small UDP query a game server answers on its own game port, ahead of
// ENet: a datagram of the 4-byte magic "TNVQ" and an 8-byte token is answered
// with "TNVA" and the same token, from the same port. The answer is no larger
// than the question, so the server cannot be used to amplify traffic. It
// serves the server browser's ping and the lobby's check that an announced
// server is really there.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine::net {

inline constexpr std::size_t kServerQuerySize = 12;

// True for a query datagram; *answer then holds the reply to send back.
bool IsServerQuery(const std::uint8_t* data, std::size_t size, std::array<std::uint8_t, kServerQuerySize>* answer);

// Whether text is an IPv4 or IPv6 address literal.
bool IsIpAddress(const std::string& text);

// The IPv4 addresses of a host name or address literal ("" when none).
std::vector<std::string> ResolveIPv4(const std::string& host);

// Sends a query to host:port and waits for its answer: the round trip in
// milliseconds, or nullopt after timeoutSeconds. Blocking.
std::optional<double> QueryServer(const std::string& host, std::uint16_t port, double timeoutSeconds);

// An ICMP echo through an unprivileged ping socket: the round trip in
// milliseconds, or nullopt when the system refuses such sockets or no
// answer came in time. Blocking.
std::optional<double> IcmpEcho(const std::string& host, double timeoutSeconds, bool* refused = nullptr);

// A ping in the background: the ICMP echo where the system allows it, else
// the UDP query to the game port. Poll done() once a frame.
class PingProbe {
 public:
  PingProbe(std::string host, std::uint16_t port, double timeoutSeconds = 10);
  ~PingProbe();
  PingProbe(const PingProbe&) = delete;
  PingProbe& operator=(const PingProbe&) = delete;

  bool done() const { return done_.load(); }
  // The round trip in milliseconds once done, or nullopt when none came.
  std::optional<double> milliseconds() const;

 private:
  std::atomic<bool> done_{false};
  std::atomic<bool> stop_{false};
  double result_ = -1;
  std::thread thread_;
};

}  // namespace engine::net
