#pragma once
// A bare UDP socket on 127.0.0.x for sending what an attacker would: empty
// or oversized datagrams, random bytes and forged ENet connection requests
// that are never followed up. Header only, for tests, benchmarks and fuzz
// targets. Linux routes all of 127.0.0.0/8 to the loopback device, so
// sockets on 127.0.0.2, .3, ... stand for different source addresses.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rawudp {

class Socket {
 public:
  explicit Socket(const std::string& address = "127.0.0.1") {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = 0;
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Sends one datagram to 127.0.0.1:port; false when the kernel refused it.
  bool SendTo(std::uint16_t port, const std::uint8_t* data, std::size_t size) const {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::sendto(fd_, data, size, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&to), sizeof to) >= 0;
  }
  bool SendTo(std::uint16_t port, const std::vector<std::uint8_t>& data) const {
    return SendTo(port, data.data(), data.size());
  }

 private:
  int fd_ = -1;
};

// An ENet connection request (protocol header with the "no peer" id, then
// one connect command) asking for two channels.
inline std::vector<std::uint8_t> ConnectRequest(std::uint32_t connectId) {
  std::vector<std::uint8_t> out;
  auto u8 = [&](std::uint32_t v) { out.push_back(static_cast<std::uint8_t>(v)); };
  auto u16 = [&](std::uint32_t v) {
    u8(v >> 8);
    u8(v);
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v >> 16);
    u16(v);
  };
  u16(0x8000 | 0x0FFF);  // sent-time flag, peer id "none"
  u16(0);                // sent time
  u8(0x80 | 2);          // connect, acknowledge wanted
  u8(0xFF);              // channel id
  u16(1);                // reliable sequence number
  u16(0);                // outgoing peer id
  u8(0xFF);              // incoming session id
  u8(0xFF);              // outgoing session id
  u32(1400);             // mtu
  u32(32768);            // window size
  u32(2);                // channel count
  u32(0);                // incoming bandwidth
  u32(0);                // outgoing bandwidth
  u32(5000);             // throttle interval
  u32(2);                // throttle acceleration
  u32(2);                // throttle deceleration
  u32(connectId);
  u32(1);  // data
  return out;
}

}  // namespace rawudp
