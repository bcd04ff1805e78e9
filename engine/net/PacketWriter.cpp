#include "engine/net/PacketWriter.h"

#include <string>

#include "engine/core/Log.h"

namespace engine::net {

NetWriter& PacketWriter::Begin(MsgType type) {
  start_ = buf_.size();
  buf_.WriteU16(0);
  buf_.WriteU8(static_cast<std::uint8_t>(type));
  return buf_;
}

void PacketWriter::End() {
  const std::size_t body = buf_.size() - start_ - 2;
  if (body > kMaxMessageBytes) {
    Log::Error("network message of " + std::to_string(body) + " bytes is too long; not sent");
    // Roll back to the start of the message.
    NetWriter kept;
    kept.WriteBytes(buf_.data(), start_);
    buf_ = std::move(kept);
    return;
  }
  buf_.PatchU16(start_, static_cast<std::uint16_t>(body));
}

void PacketWriter::Flush(Transport& transport, PeerId peer, Channel channel) {
  if (buf_.size() == 0) return;
  transport.Send(peer, channel, buf_.data(), buf_.size());
  buf_.Clear();
}

}  // namespace engine::net
