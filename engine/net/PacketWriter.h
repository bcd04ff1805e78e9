#pragma once
// Collects framed messages for one peer and channel (u16 length, then the
// body: u8 type and the fields) and hands them to the transport as few
// packets. Every message of every channel is framed here; PacketReader reads
// them back.
#include <cstddef>

#include "engine/net/NetWriter.h"
#include "engine/net/Protocol.h"
#include "engine/net/Transport.h"

namespace engine::net {

class PacketWriter {
 public:
  // Starts a message; write its fields into the returned writer, then End().
  NetWriter& Begin(MsgType type);
  // Closes the message; one over kMaxMessageBytes is dropped (and logged).
  // False when it was dropped.
  bool End();
  bool empty() const { return buf_.size() == 0; }
  std::size_t size() const { return buf_.size(); }
  const NetWriter& buffer() const { return buf_; }
  // Sends what was collected as one packet and starts over.
  void Flush(Transport& transport, PeerId peer, Channel channel);
  void Clear() { buf_.Clear(); }

 private:
  NetWriter buf_;
  std::size_t start_ = 0;
};

}  // namespace engine::net
