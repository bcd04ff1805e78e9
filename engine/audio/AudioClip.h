#pragma once
// A sound as mono float samples in [-1, 1] at a fixed rate.
#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

struct AudioClip {
  static constexpr int kSampleRate = 44100;
  std::string name;
  std::vector<float> samples;

  float length() const { return static_cast<float>(samples.size()) / kSampleRate; }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine::audio
