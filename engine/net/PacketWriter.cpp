/*
 * Builds framed messages in one buffer: Begin or Continue opens one, End closes it, and Flush
 * sends the lot. One message is open at a time, since start_ and type_ describe just that one.
 */
#include "engine/net/PacketWriter.h"

#include <string>

#include "engine/core/Log.h"

namespace engine::net {

NetWriter& PacketWriter::Begin(MsgType type) {
  continuedAt_ = kNone;
  type_ = type;
  start_ = buf_.BeginLength();
  buf_.WriteU8(static_cast<std::uint8_t>(type));
  return buf_;
}

NetWriter& PacketWriter::Continue(MsgType type, std::size_t limit) {
  // The size compared includes the length prefix and is taken before the new entry, so a message
  // can grow past limit.
  if (last_ == kNone || lastType_ != type || buf_.size() - last_ >= limit) return Begin(type);
  type_ = type;
  start_ = last_;
  continuedAt_ = buf_.size();
  return buf_;
}

bool PacketWriter::End() {
  // The 2 is the length prefix: start 10 in a 25-byte buffer gives a 13-byte body.
  const std::size_t body = buf_.size() - start_ - 2;
  if (body > kMaxMessageBytes || !buf_.EndLength(start_)) {
    Log::Error("network message of " + std::to_string(body) + " bytes is too long; not sent");
    if (continuedAt_ != kNone) {
      // Only the added entry goes; the message keeps what it had.
      buf_.Truncate(continuedAt_);
      buf_.EndLength(start_);
    } else {
      buf_.Truncate(start_);
      last_ = kNone;
    }
    continuedAt_ = kNone;
    return false;
  }
  last_ = start_;
  lastType_ = type_;
  continuedAt_ = kNone;
  return true;
}

void PacketWriter::Flush(Transport& transport, PeerId peer, Channel channel) {
  if (buf_.size() == 0) return;
  transport.Send(peer, channel, buf_.data(), buf_.size());
  Clear();
}

}  // namespace engine::net
