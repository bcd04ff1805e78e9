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
  // Adds to the last message when it has this type and is shorter than
  // `limit` bytes (a run of entries, as the batched field deltas), else
  // begins one; write the fields, then End().
  NetWriter& Continue(MsgType type, std::size_t limit);
  // Closes the message; one over kMaxMessageBytes is dropped (and logged).
  // False when it was dropped.
  bool End();
  bool empty() const { return buf_.size() == 0; }
  std::size_t size() const { return buf_.size(); }
  const NetWriter& buffer() const { return buf_; }
  // Sends what was collected as one packet and starts over.
  void Flush(Transport& transport, PeerId peer, Channel channel);
  void Clear() {
    buf_.Clear();
    last_ = kNone;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  NetWriter buf_;
  std::size_t start_ = 0;
  MsgType type_ = MsgType::Hello;  // of the open message
  std::size_t last_ = kNone;       // start of the last closed message
  MsgType lastType_ = MsgType::Hello;
  std::size_t continuedAt_ = kNone;  // where the entry added to it starts
};

}  // namespace engine::net
