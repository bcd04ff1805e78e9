#pragma once
// The client's side of CallDeflater: inflates compressed call arguments in
// the order the server sent them. Hostile input safe: the stated size is
// capped, and a stream that does not inflate to exactly that size fails.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::net {

class CallInflater {
 public:
  CallInflater();
  ~CallInflater();
  CallInflater(const CallInflater&) = delete;
  CallInflater& operator=(const CallInflater&) = delete;

  // Inflates `size` bytes that stand for `expected` bytes into output();
  // `restart` starts the stream afresh first. False when they do not.
  bool Inflate(const std::uint8_t* data, std::size_t size, std::size_t expected, bool restart);
  const std::vector<std::uint8_t>& output() const { return out_; }

 private:
  struct Stream;
  Stream* stream_ = nullptr;
  bool broken_ = false;
  std::vector<std::uint8_t> out_;
};

}  // namespace engine::net
