#pragma once
// The server's compressor of large call arguments (the boards and the feed,
// sent as whole texts). One deflate stream runs across every compressed call
// of the server, and every ready client receives each of them in order on
// the reliable channel, so a text that repeats most of the last one costs
// only what changed. A client that joins later cannot follow the stream: the
// next compressed call then starts it afresh, and says so.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::net {

class CallDeflater {
 public:
  // Arguments at least this long are compressed.
  static constexpr std::size_t kMinBytes = 96;

  CallDeflater();
  ~CallDeflater();
  CallDeflater(const CallDeflater&) = delete;
  CallDeflater& operator=(const CallDeflater&) = delete;

  // The stream starts afresh at the next call (a client joined it).
  void Restart() { restart_ = true; }
  // Compresses `size` bytes into output(); false when the stream failed
  // (then send the call uncompressed). `restarted` says whether the stream
  // started afresh with this call.
  bool Compress(const std::uint8_t* data, std::size_t size, bool* restarted);
  const std::vector<std::uint8_t>& output() const { return out_; }

 private:
  struct Stream;
  Stream* stream_ = nullptr;
  bool restart_ = true;
  std::vector<std::uint8_t> out_;
};

}  // namespace engine::net
