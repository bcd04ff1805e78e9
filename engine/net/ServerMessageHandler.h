#pragma once
// What the server accepts from a client, message by message: the handshake,
// the request for the world, commands (only from the object's owner) and
// owner transforms. Anything malformed, out of place or from the wrong
// direction makes HandlePacket return false, and the server drops that
// connection; unknown objects and calls are logged and ignored.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/net/NetReader.h"
#include "engine/net/NetTypes.h"
#include "engine/net/Protocol.h"

namespace engine::net {

class NetServer;
class NetworkConnection;

class ServerMessageHandler {
 public:
  explicit ServerMessageHandler(NetServer& server);
  bool HandlePacket(ConnectionId id, const std::uint8_t* data, std::size_t size);
  // A call the server sent to the host's own client.
  void DispatchLocalCall(NetReader& r);
  // What the last packet refused by HandlePacket held ("a malformed Call message").
  const std::string& rejection() const { return rejection_; }

 private:
  bool HandleMessage(NetworkConnection& c, MsgType type, NetReader& r);
  bool HandleHello(NetworkConnection& c, NetReader& r);
  bool HandleCall(NetworkConnection& c, NetReader& r);
  bool HandleOwnerTransform(NetworkConnection& c, NetReader& r);
  void Refuse(NetworkConnection& c, const std::string& reason);
  void Warn(NetworkConnection& c, const std::string& text);
  bool Reject(std::string what);

  static constexpr int kMaxWarningsPerSecond = 10;

  NetServer& server_;
  std::string rejection_;
};

}  // namespace engine::net
