/*
 * Places a decal, picks its picture and enters it in a per-world queue that runs from oldest to
 * newest. The queue is created by the first hole, and its handles do not keep a hole alive.
 */
#include "game/presentation/BulletHole.h"

#include <deque>

#include "engine/core/Handle.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/world/GameController.h"

namespace game {
namespace {

struct LiveHoles {
  std::deque<engine::Handle<BulletHole>> holes;
  // Stops at the first live hole, so dead handles behind it stay queued until they reach the
  // front.
  void Prune() {
    while (!holes.empty() && !holes.front()) holes.pop_front();
  }
};

}  // namespace

void BulletHole::OnStart() {
  transform().SetPosition(transform().position() + transform().forward() * kSurfaceOffset);
  const std::vector<std::string>* pictures = &sprites;
  if (pictures->empty())
    if (GameController* gc = GameController::instance(world())) pictures = &gc->bulletHoleSprites;
  if (!pictures->empty())
    sprite = (*pictures)[static_cast<size_t>(world().random().Index(static_cast<int>(pictures->size())))];
  world().Destroy(gameObject(), kLifetime);

  LiveHoles* live = world().Get<LiveHoles>();
  if (!live) live = &world().Emplace<LiveHoles>();
  live->Prune();
  // Makes room before adding: at 256 entries the front one goes, leaving 255, and this hole
  // becomes the 256th.
  while (static_cast<int>(live->holes.size()) >= kMaxLive) {
    if (BulletHole* oldest = live->holes.front().get()) world().Destroy(oldest->gameObject());
    live->holes.pop_front();
  }
  live->holes.emplace_back(this);
}

void BulletHole::OnDestroy() {
  if (LiveHoles* live = world().Get<LiveHoles>()) live->Prune();
}

int BulletHole::LiveCount(engine::World& world) {
  LiveHoles* live = world.Get<LiveHoles>();
  if (!live) return 0;
  int n = 0;
  // Tests each handle because the queue may still hold dead ones.
  for (const auto& h : live->holes) n += h ? 1 : 0;
  return n;
}

}  // namespace game
