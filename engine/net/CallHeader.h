#pragma once
// The head of every command and call on the wire, in both directions:
//   varint object id, u8 behaviour index on the object, u32 call id,
// followed by the arguments to the end of the message. This is the one
// place that writes and reads it.
#include <cstdint>

#include "engine/net/NetReader.h"
#include "engine/net/NetTypes.h"
#include "engine/net/NetWriter.h"

namespace engine::net {

class NetworkIdentity;
class RemoteCallBase;

struct CallHeader {
  NetId object = kNoNetId;
  std::uint8_t behaviour = 0;
  std::uint32_t call = 0;

  // The header, then the already-encoded arguments.
  void Write(NetWriter& w, const NetWriter& args) const;
  void WriteHead(NetWriter& w) const;
  // False when the reader runs out before the header is complete.
  static bool Read(NetReader& r, CallHeader& out);
  // The command or call it names on that object, or nullptr.
  RemoteCallBase* Find(const NetworkIdentity& identity) const;
};

}  // namespace engine::net
