#include "engine/net/CallInflater.h"

#include <zlib.h>

#include <cstring>

#include "engine/net/NetTypes.h"

namespace engine::net {

struct CallInflater::Stream {
  z_stream z;
  bool ok = false;
};

CallInflater::CallInflater() : stream_(new Stream) {
  std::memset(&stream_->z, 0, sizeof(stream_->z));
  stream_->ok = inflateInit2(&stream_->z, 15) == Z_OK;
}

CallInflater::~CallInflater() {
  if (stream_->ok) inflateEnd(&stream_->z);
  delete stream_;
}

bool CallInflater::Inflate(const std::uint8_t* data, std::size_t size, std::size_t expected, bool restart) {
  if (!stream_->ok || expected > kMaxMessageBytes) return false;
  z_stream& z = stream_->z;
  if (restart) {
    if (inflateReset(&z) != Z_OK) return false;
    broken_ = false;
  }
  if (broken_) return false;
  // One byte of room more than stated, so the flush marker after the data
  // is read too and a longer stream shows.
  out_.resize(expected + 1);
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out_.data();
  z.avail_out = static_cast<uInt>(out_.size());
  const int result = inflate(&z, Z_SYNC_FLUSH);
  // Every input byte used, exactly the stated size out, the stream still open.
  if ((result != Z_OK && result != Z_BUF_ERROR) || z.avail_in != 0 || z.avail_out != 1) {
    broken_ = true;
    return false;
  }
  out_.resize(expected);
  return true;
}

}  // namespace engine::net
