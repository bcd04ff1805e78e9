#include "engine/net/PacketWriter.h"

#include <string>

#include "engine/core/Log.h"

namespace engine::net {

NetWriter& PacketWriter::Begin(MsgType type) {
  start_ = buf_.BeginLength();
  buf_.WriteU8(static_cast<std::uint8_t>(type));
  return buf_;
}

bool PacketWriter::End() {
  const std::size_t body = buf_.size() - start_ - 2;
  if (body > kMaxMessageBytes || !buf_.EndLength(start_)) {
    Log::Error("network message of " + std::to_string(body) + " bytes is too long; not sent");
    buf_.Truncate(start_);
    return false;
  }
  return true;
}

void PacketWriter::Flush(Transport& transport, PeerId peer, Channel channel) {
  if (buf_.size() == 0) return;
  transport.Send(peer, channel, buf_.data(), buf_.size());
  buf_.Clear();
}

}  // namespace engine::net
