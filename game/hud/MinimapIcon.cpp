/*
 * Ages a minimap mark and places it anew each frame for the map in view. OnStart keeps the mark's
 * true place and scale, because the transform is overwritten from then on and every later position
 * is worked out from those originals. OnUpdate counts down, fades, and either destroys the object
 * or moves it.
 */
#include "game/hud/MinimapIcon.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/hud/UIManager.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/world/GameController.h"

namespace game {

void MinimapIcon::OnCreate() { r = gameObject().GetComponent<engine::render::SpriteRenderer>(); }

void MinimapIcon::OnStart() {
  originalScale = transform().localScale().x;
  originalPosition = transform().position();
}

void MinimapIcon::SetColor(const engine::Vec4& c) {
  colour = c;
  ApplyColour();
}

void MinimapIcon::ApplyColour() {
  if (!r) return;
  // Starts again from the full colour each time, so the fade does not build on itself: opacity 0.8
  // with 0.25 s left gives 0.2.
  r->colour = colour;
  // Opaque until the last second, then fading out.
  r->colour.w = std::clamp(timer, 0.0f, 1.0f) * colour.w;
}

void MinimapIcon::OnUpdate() {
  timer -= world().time().deltaTime;
  ApplyColour();
  if (timer <= 0) {
    world().Destroy(gameObject());
    return;
  }
  UpdateMinimapPosition();
}

engine::Vec3 MinimapIcon::PinnedPosition(const engine::Vec3& mark, const engine::Vec3& player, float headingDegrees,
                                         float halfSize) {
  // Half a metre of margin keeps a pinned mark inside the edge.
  const float h = halfSize - 0.5f;
  const float dx = mark.x - player.x, dz = mark.z - player.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  // The angle is taken relative to the player's heading, since the square turns with the player.
  const float theta = std::atan2(dx, dz) - glm::radians(headingDegrees);
  const float across = std::abs(std::cos(theta) * d), side = std::abs(std::sin(theta) * d);
  if (across <= h && side <= h) return mark;
  // Shrinking both offsets by one factor keeps the direction. With half-size 10, heading 0 and a
  // mark 19 m along x, h is 9.5 and k is 0.5, so it lands at 9.5 m.
  const float k = std::clamp(h / std::max(across, side), 0.0f, 1.0f);
  return {player.x + dx * k, mark.y, player.z + dz * k};
}

void MinimapIcon::UpdateMinimapPosition() {
  MultiplayerPlayer* me = MultiplayerPlayer::playerInstance(world());
  if (!me) return;
  const UIManager* hud = UIManager::instance(world());
  if (hud && hud->IsBigMap()) {
    const GameController* gc = GameController::instance(world());
    // A big map scale of 50 doubles the mark; without a game controller it keeps its own size.
    const float s = originalScale * static_cast<float>(gc ? gc->map.bigMapOrthoScale : 25) / 25.0f;
    transform().SetLocalScale({s, s, 1});
    transform().SetPosition(originalPosition);
    return;
  }
  transform().SetLocalScale({originalScale, originalScale, 1});
  // Used when the player has no minimap camera to ask.
  float half = kMinimapHalfSize;
  if (engine::GameObject* cam = me->GetMinimapCamera())
    if (auto* c = cam->GetComponent<engine::render::Camera>()) half = c->orthographicSize;
  const engine::Transform& t = me->transform();
  transform().SetPosition(PinnedPosition(originalPosition, t.position(), t.eulerAngles().y, half));
}

}  // namespace game
