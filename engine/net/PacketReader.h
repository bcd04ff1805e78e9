#pragma once
// Walks the framed messages of one received packet (the mirror of
// PacketWriter). A frame that runs past the packet's end, or a body without
// even its type byte, breaks the packet: Next returns false and ok() turns
// false, and the caller drops the peer.
#include <cstddef>
#include <cstdint>

#include "engine/net/NetReader.h"
#include "engine/net/Protocol.h"

namespace engine::net {

class PacketReader {
 public:
  PacketReader(const std::uint8_t* data, std::size_t size) : packet_(data, size) {}

  // Client input: NaN and infinities in any body are malformed.
  void SetRejectNonFinite(bool reject) { packet_.SetRejectNonFinite(reject); }
  // The next message's type and body; false at the end or on broken framing.
  bool Next(MsgType& type, NetReader& body);
  bool ok() const { return packet_.ok(); }
  bool AtEnd() const { return packet_.AtEnd(); }

 private:
  NetReader packet_;
};

}  // namespace engine::net
