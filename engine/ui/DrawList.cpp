/*
 * Turns quads into vertices and indices, and opens a new command only when texture or clip differs
 * from the last command's. Only that last one is compared, so drawing order survives even when an
 * earlier command had the same state.
 */
#include "engine/ui/DrawList.h"

namespace engine::ui {

void DrawList::AddQuad(const UiRect& r, float u0, float v0, float u1, float v1, const Color& c,
                       const DrawTexture& t) {
  if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
  const bool clipped = !clips_.empty();
  // A default rectangle stands in when nothing clips, so consecutive unclipped quads compare equal
  // below and share a command.
  const UiRect clip = clipped ? clips_.back() : UiRect{};
  if (clipped && (r.Intersect(clip).width <= 0 || r.Intersect(clip).height <= 0)) return;
  if (commands_.empty() || !(commands_.back().texture == t) || commands_.back().clipped != clipped ||
      !(commands_.back().clip == clip)) {
    DrawCommand cmd;
    cmd.texture = t;
    cmd.clipped = clipped;
    cmd.clip = clip;
    cmd.firstIndex = static_cast<std::uint32_t>(indices_.size());
    commands_.push_back(cmd);
  }
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  const std::uint32_t packed = c.Packed();
  vertices_.push_back({r.x, r.yMax(), u0, v0, packed});
  vertices_.push_back({r.xMax(), r.yMax(), u1, v0, packed});
  vertices_.push_back({r.xMax(), r.y, u1, v1, packed});
  vertices_.push_back({r.x, r.y, u0, v1, packed});
  // Corners run clockwise from the top left; both triangles share the diagonal 0-2.
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
  commands_.back().indexCount += 6;
}

// Stores the intersection with the enclosing clip, so a nested clip cannot widen it and PopClip
// brings the outer one back.
void DrawList::PushClip(const UiRect& r) { clips_.push_back(clips_.empty() ? r : clips_.back().Intersect(r)); }

void DrawList::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  clips_.clear();
}

}  // namespace engine::ui
