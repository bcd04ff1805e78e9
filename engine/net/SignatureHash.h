#pragma once
// Stable identifiers for wire names: the 32-bit FNV-1a hash of a text, and
// readable class names for signatures ("game::MultiplayerPlayer"). Class
// names come from the C++ type, so they stay the same on every machine
// built from the same source.
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

namespace engine::net {

constexpr std::uint32_t Fnv1a32(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (char c : text) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

// The demangled, namespace-qualified name of a class (cached).
const std::string& NetClassName(const std::type_info& type);

}  // namespace engine::net
