/*
 * Reads a binding as a single ControlReading. A plain binding takes the strongest of its controls;
 * a composite reads its four directions the same way and joins them into a vector shaped by the
 * mode. InScheme is the separate filter that callers apply first, since Read does not look at
 * groups.
 */
#include "engine/input/InputBinding.h"

#include <algorithm>
#include <cmath>

namespace engine::input {
namespace {

// The strongest of a part's controls, as one reading.
ControlReading ReadPart(const std::vector<ControlPath>& controls, const InputState& s) {
  ControlReading best;
  float bestMag = -1;
  for (const ControlPath& c : controls) {
    ControlReading r = c.Read(s);
    const float mag = r.Magnitude();
    // Merged before `best` is replaced, so a press or release on a weaker control is not lost.
    const bool pressed = best.pressedThisFrame || r.pressedThisFrame;
    const bool released = best.releasedThisFrame || r.releasedThisFrame;
    if (mag > bestMag) {
      best = r;
      bestMag = mag;
    }
    best.pressedThisFrame = pressed;
    best.releasedThisFrame = released;
  }
  return best;
}

}  // namespace

bool InputBinding::InScheme(const std::string& scheme) const {
  // An empty scheme means none has been chosen, and then no binding is filtered out.
  if (groups.empty() || scheme.empty()) return true;
  return std::find(groups.begin(), groups.end(), scheme) != groups.end();
}

ControlReading InputBinding::Read(const InputState& s) const {
  if (!isComposite) return ReadPart(controls, s);
  const ControlReading u = ReadPart(up, s), d = ReadPart(down, s), l = ReadPart(left, s),
                       r = ReadPart(right, s);
  ControlReading out;
  out.device = u.device;
  for (const ControlReading* p : {&u, &d, &l, &r}) {
    out.pressedThisFrame |= p->pressedThisFrame;
    out.releasedThisFrame |= p->releasedThisFrame;
    // With several directions active, the last in the order up, down, left, right names the
    // device.
    if (p->Magnitude() > 0) out.device = p->device;
  }
  // Opposite directions cancel: left and right both at 1 give x = 0.
  Vec2 v{r.Magnitude() - l.Magnitude(), u.Magnitude() - d.Magnitude()};
  if (mode == CompositeMode::Digital) {
    v = {v.x > 0 ? 1.f : (v.x < 0 ? -1.f : 0.f), v.y > 0 ? 1.f : (v.y < 0 ? -1.f : 0.f)};
  } else if (mode == CompositeMode::DigitalNormalized) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    // Up and right together give (1, 1) of length 1.414, scaled to about (0.707, 0.707). A weak
    // value is scaled up too: 0.3 to the right alone becomes 1. The test avoids dividing by zero
    // at rest.
    if (len > 0) v /= len;
  }
  out.value = v;
  return out;
}

}  // namespace engine::input
