/*
 * Takes one length-framed body per call off the packet; the type byte is cast unchecked, so it may
 * name no MsgType.
 */
#include "engine/net/PacketReader.h"

namespace engine::net {

bool PacketReader::Next(MsgType& type, NetReader& body) {
  if (!packet_.ok() || packet_.remaining() == 0) return false;
  body = packet_.ReadFramed();
  const std::uint8_t raw = body.ReadU8();
  if (!packet_.ok() || !body.ok()) {
    packet_.Fail();
    return false;
  }
  type = static_cast<MsgType>(raw);
  return true;
}

}  // namespace engine::net
