#include "engine/net/CallDeflater.h"

#include <zlib.h>

#include <cstring>

namespace engine::net {

struct CallDeflater::Stream {
  z_stream z;
  bool ok = false;
};

CallDeflater::CallDeflater() : stream_(new Stream) {
  std::memset(&stream_->z, 0, sizeof(stream_->z));
  stream_->ok = deflateInit2(&stream_->z, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  out_.reserve(4096);
}

CallDeflater::~CallDeflater() {
  if (stream_->ok) deflateEnd(&stream_->z);
  delete stream_;
}

bool CallDeflater::Compress(const std::uint8_t* data, std::size_t size, bool* restarted) {
  *restarted = false;
  if (!stream_->ok) return false;
  z_stream& z = stream_->z;
  if (restart_) {
    if (deflateReset(&z) != Z_OK) return false;
    restart_ = false;
    *restarted = true;
  }
  // A sync flush ends every call on a byte boundary, so the client can
  // inflate it on its own; the stream's window keeps the earlier calls.
  out_.resize(deflateBound(&z, static_cast<uLong>(size)) + 16);
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out_.data();
  z.avail_out = static_cast<uInt>(out_.size());
  const int result = deflate(&z, Z_SYNC_FLUSH);
  if (result != Z_OK || z.avail_in != 0) {
    // The stream is now out of step with the clients: start it again.
    restart_ = true;
    return false;
  }
  out_.resize(out_.size() - z.avail_out);
  return true;
}

}  // namespace engine::net
