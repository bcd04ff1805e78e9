/*
 * Measures the round trip to a host over UDP or ICMP, and recognises and answers the UDP query on
 * the server side. Query and Echo each resolve the host, open a socket and build a packet with a
 * random token; RoundTrip sends it and waits until a datagram carrying that token returns.
 * QueryServer and IcmpEcho run them on the calling thread, while PingProbe runs them on its own
 * thread and publishes the result through done_.
 */
#include "engine/net/ServerQuery.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

namespace engine::net {

namespace {

constexpr std::uint8_t kQueryMagic[4] = {'T', 'N', 'V', 'Q'};
constexpr std::uint8_t kAnswerMagic[4] = {'T', 'N', 'V', 'A'};

double Now() {
  using namespace std::chrono;
  // A steady clock, so that changes to the system time do not distort deadlines or round trips.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::optional<sockaddr_in> Resolve(const std::string& host, std::uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
  sockaddr_in out{};
  // The AF_INET hint guarantees that the address is a sockaddr_in. Only the first result is used,
  // and the port is filled in afterwards because no service was passed to the lookup.
  std::memcpy(&out, found->ai_addr, sizeof(out));
  out.sin_port = htons(port);
  freeaddrinfo(found);
  return out;
}

std::uint64_t RandomToken() {
  // One generator per thread, so probes running at once need no lock.
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  return generator();
}

// Waits for a datagram on fd for which accept(data, size) holds, until the
// deadline; false when none came.
template <class Accept>
bool AwaitDatagram(int fd, double deadline, Accept accept, const std::atomic<bool>* stop = nullptr) {
  std::uint8_t buffer[1500];
  for (;;) {
    const double left = deadline - Now();
    if (left <= 0 || (stop && stop->load())) return false;
    pollfd p{fd, POLLIN, 0};
    // Waits at most 51 ms at a time so that stop is noticed soon. The added 1 keeps the last
    // fraction from becoming a zero wait that spins: 0.0004 s left gives 1 ms, not 0.
    const int wait = static_cast<int>(std::min(left, 0.05) * 1000) + 1;
    if (poll(&p, 1, wait) <= 0) continue;
    // Does not block even if poll reported data that has since been discarded; a blocking read
    // could outlast the deadline.
    const ssize_t n = recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
    // A datagram that accept turns down is ignored and the wait goes on.
    if (n >= 0 && accept(buffer, static_cast<std::size_t>(n))) return true;
  }
}

// The Internet checksum: the ones' complement of the sum of big-endian 16-bit words, with carries
// folded back in. The checksum field must be zero while it is computed. The bytes 8, 0, 0, 0, 0,
// 0, 0, 1 sum to 0x0801 and give 0xF7FE.
std::uint16_t Checksum(const std::uint8_t* data, std::size_t size) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < size; i += 2) sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
  if (size % 2) sum += static_cast<std::uint32_t>(data[size - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

// Sends packet to `to` on fd and waits for the datagram accept takes: the
// round trip in milliseconds, or nullopt (*sendFailed set when it could not
// be sent). Closes fd.
template <class Accept>
std::optional<double> RoundTrip(int fd, const sockaddr_in& to, const std::uint8_t* packet, std::size_t size,
                                double timeoutSeconds, Accept accept, const std::atomic<bool>* stop,
                                bool* sendFailed = nullptr) {
  // Taken before sending, so the deadline and the measured time both include the send.
  const double start = Now();
  std::optional<double> out;
  if (sendto(fd, packet, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) == static_cast<ssize_t>(size)) {
    if (AwaitDatagram(fd, start + timeoutSeconds, accept, stop)) out = (Now() - start) * 1000.0;
  } else if (sendFailed) {
    *sendFailed = true;
  }
  close(fd);
  return out;
}

std::optional<double> Query(const std::string& host, std::uint16_t port, double timeoutSeconds,
                            const std::atomic<bool>* stop) {
  const auto to = Resolve(host, port);
  if (!to) return std::nullopt;
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return std::nullopt;
  std::uint8_t query[kServerQuerySize];
  std::memcpy(query, kQueryMagic, 4);
  const std::uint64_t token = RandomToken();
  // Copied in this machine's byte order, which is enough because the token is only compared with
  // its own echo.
  std::memcpy(query + 4, &token, 8);
  return RoundTrip(
      fd, *to, query, sizeof(query), timeoutSeconds,
      [&](const std::uint8_t* d, std::size_t n) {
        return n == kServerQuerySize && std::memcmp(d, kAnswerMagic, 4) == 0 && std::memcmp(d + 4, &token, 8) == 0;
      },
      stop);
}

// Sets *refused when the socket cannot be opened or the packet cannot be sent; a failed lookup or
// a timeout leaves it false.
std::optional<double> Echo(const std::string& host, double timeoutSeconds, bool* refused, const std::atomic<bool>* stop) {
  if (refused) *refused = false;
  // ICMP has no ports, hence 0.
  const auto to = Resolve(host, 0);
  if (!to) return std::nullopt;
  const int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
  if (fd < 0) {
    if (refused) *refused = true;
    return std::nullopt;
  }
  // Echo request: type 8, code 0; the kernel sets the identifier of a ping socket.
  std::uint8_t packet[16] = {8, 0, 0, 0, 0, 0, 0, 1};
  const std::uint64_t token = RandomToken();
  std::memcpy(packet + 8, &token, 8);
  const std::uint16_t sum = Checksum(packet, sizeof(packet));
  packet[2] = static_cast<std::uint8_t>(sum >> 8);
  packet[3] = static_cast<std::uint8_t>(sum & 0xFF);
  // An echo reply has type 0 and returns the payload, so the token at offset 8 identifies it. The
  // identifier is not compared, since the kernel chooses it.
  return RoundTrip(
      fd, *to, packet, sizeof(packet), timeoutSeconds,
      [&](const std::uint8_t* d, std::size_t n) { return n >= 16 && d[0] == 0 && std::memcmp(d + 8, &token, 8) == 0; },
      stop, refused);
}

}  // namespace

bool IsServerQuery(const std::uint8_t* data, std::size_t size, std::array<std::uint8_t, kServerQuerySize>* answer) {
  // The size is tested first, which keeps the reads of magic and token within the datagram.
  if (size != kServerQuerySize || std::memcmp(data, kQueryMagic, 4) != 0) return false;
  if (answer) {
    std::memcpy(answer->data(), kAnswerMagic, 4);
    std::memcpy(answer->data() + 4, data + 4, 8);
  }
  return true;
}

bool IsIpAddress(const std::string& text) {
  // 16 bytes hold an IPv6 address, the larger of the two forms.
  unsigned char buffer[16];
  return inet_pton(AF_INET, text.c_str(), buffer) == 1 || inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

std::vector<std::string> ResolveIPv4(const std::string& host) {
  std::vector<std::string> out;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Asking for one socket type keeps the lookup from listing each address once per type.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return out;
  for (addrinfo* a = found; a; a = a->ai_next) {
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text))) out.emplace_back(text);
  }
  freeaddrinfo(found);
  return out;
}

std::optional<double> QueryServer(const std::string& host, std::uint16_t port, double timeoutSeconds) {
  return Query(host, port, timeoutSeconds, nullptr);
}

std::optional<double> IcmpEcho(const std::string& host, double timeoutSeconds, bool* refused) {
  return Echo(host, timeoutSeconds, refused, nullptr);
}

PingProbe::PingProbe(std::string host, std::uint16_t port, double timeoutSeconds) {
  thread_ = std::thread([this, host = std::move(host), port, timeoutSeconds] {
    // Both attempts share one budget: with 10 s, an echo that waits its full 2 s leaves about 8 s
    // for the query.
    const double start = Now();
    bool refused = false;
    // A host may drop ICMP: the echo gets a short share of the time.
    std::optional<double> ms = Echo(host, std::min(2.0, timeoutSeconds), &refused, &stop_);
    // Without ICMP the game port's own query gives the time.
    if (!ms) ms = Query(host, port, timeoutSeconds - (Now() - start), &stop_);
    // Written before done_ is set; a reader that sees done_ true therefore also sees the finished
    // result. -1 stands for no answer.
    result_ = ms ? *ms : -1;
    done_.store(true);
  });
}

// The thread uses this object's members, so it must end before they go. A wait for an answer
// notices stop_ within about 51 ms, but a name lookup under way has to finish first.
PingProbe::~PingProbe() {
  stop_.store(true);
  if (thread_.joinable()) thread_.join();
}

std::optional<double> PingProbe::milliseconds() const {
  // done_ must be tested first, because result_ is a plain double that the thread may still be
  // writing.
  if (!done_.load() || result_ < 0) return std::nullopt;
  return result_;
}

}  // namespace engine::net
