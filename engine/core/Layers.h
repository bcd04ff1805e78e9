#pragma once
// Named layers (0..31), shared by physics, rendering and sensors. The names
// and the collision matrix come from content/layers.json; built-in defaults
// apply until it is loaded.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

using LayerMask = std::uint32_t;

class Layers {
 public:
  static constexpr int kCount = 32;

  // Index of a named layer, or -1.
  static int Index(std::string_view name);
  static const std::string& Name(int index);
  static LayerMask Mask(std::initializer_list<std::string_view> names);
  static LayerMask Bit(int index) { return index >= 0 && index < kCount ? (1u << index) : 0u; }
  static constexpr LayerMask kAll = 0xFFFFFFFFu;

  // Whether bodies on two layers collide.
  static bool Collide(int a, int b);
  static void SetCollide(int a, int b, bool collide);

  // Replaces the names and the matrix. Returns false with a message when the
  // JSON text does not describe a layer table.
  static bool LoadJson(std::string_view json, std::string* error);
  static void ResetToDefaults();
};

}  // namespace engine
