#pragma once
// Identifiers, channels and the limits every decoder enforces.
#include <cstddef>
#include <cstdint>

namespace engine::net {

// Network id of a spawned object; 0 means "no object" on the wire.
using NetId = std::uint32_t;
inline constexpr NetId kNoNetId = 0;

// A client's connection as the server knows it. The host's own client is 0.
using ConnectionId = std::uint32_t;
inline constexpr ConnectionId kLocalConnection = 0;
inline constexpr ConnectionId kNoConnection = 0xFFFFFFFFu;

// Peer of a transport (the transport's own numbering).
using PeerId = std::uint32_t;

enum class Channel : std::uint8_t {
  Reliable = 0,    // ordered, never lost: handshake, spawns, fields, commands, calls
  Unreliable = 1,  // may be lost or reordered: transforms and pings
};
inline constexpr int kChannelCount = 2;

// Why a connection closed. It travels with the transport's disconnect (ENet's
// disconnect data), so the other side can say why; 0 is what ENet reports
// when a peer stops answering.
enum class DisconnectReason : std::uint32_t {
  TimedOut = 0,
  Left = 1,           // the client closed its connection
  ServerStopped = 2,  // the server shut down
  Kicked = 3,         // the host removed the player
  Malformed = 4,      // it sent a malformed message
  Handshake = 5,      // it missed the handshake deadline
  Refused = 6,        // refused at the handshake (the Refuse message says why)
};
// A reason as it arrived from a peer; values this build does not know read as Left.
inline DisconnectReason DisconnectReasonFromWire(std::uint32_t value) {
  return value <= static_cast<std::uint32_t>(DisconnectReason::Refused) ? static_cast<DisconnectReason>(value)
                                                                        : DisconnectReason::Left;
}

// Revision of the wire format itself (framing, message layouts, value
// encodings): raise it on any such change. It is part of the protocol
// fingerprint, which also covers every field table and call signature.
inline constexpr std::uint32_t kProtocolVersion = 2;
inline constexpr std::uint32_t kProtocolMagic = 0x564E5254;  // "TRNV"

inline constexpr std::uint16_t kDefaultPort = 7777;

// Limits on what a peer may make us allocate or process.
inline constexpr std::size_t kMaxTextBytes = 4096;        // one text value
inline constexpr std::size_t kMaxListEntries = 256;       // one list of text
inline constexpr std::size_t kMaxPacketBytes = 256 * 1024;  // one received packet
inline constexpr std::size_t kMaxMessageBytes = 65535;    // one framed message
inline constexpr std::size_t kUnreliablePacketBytes = 1200;  // stays below the path MTU
inline constexpr int kMaxMessagesPerFrame = 4096;         // per connection; more is flooding
inline constexpr int kMaxBehavioursPerObject = 32;
inline constexpr int kBehaviourBits = 5;  // a behaviour index where it shares a varint with the object id
inline constexpr int kMaxSyncFields = 64;

}  // namespace engine::net
