/*
 * Works out whom an explosion touches and what follows from it. Blast and Flash collect the
 * soldiers into roster_, pass over those inside vehicles or out of range, and let Reaches cast a
 * ray against the map before they apply damage, stun or blindness. Blast then visits the vehicles
 * and returns whether the sender has earned a hit confirmation, which ExplodeFeedback shows if the
 * local player is that sender. SpawnEffect and Bounce handle presentation and set their loudness
 * by the distance to the local player. Without a running SoldierMatch instance, Blast and Flash do
 * nothing.
 */
#include "game/explosions/ExplosionRules.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Roster.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/bots/MultiplayerBot.h"
#include "game/presentation/PlayerHud.h"
#include "game/presentation/PresentationSounds.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/soldier/SoldierMatch.h"
#include "game/vehicles/TankController.h"
#include "game/weapons/Throwable.h"
#include "game/world/GameController.h"

namespace game {

namespace {

// Heights above a soldier's feet that a blast must reach: chest and head.
constexpr float kChestHeight = 1.1f;
constexpr float kHeadHeight = 1.6f;
// Vehicles are checked at this height above their origin.
constexpr float kVehicleHeight = 1.0f;
// The blast starts a little above its centre, so the surface it lies on
// does not hide everything.
constexpr float kCentreLift = 0.1f;

// Prefers the head camera's real position; the fixed head height above the feet stands in when
// there is no animator or camera holder.
engine::Vec3 Eye(const MultiplayerSoldier& s) {
  if (const SoldierAnimator* a = s.GetAnimator(); a && a->cameraHold) return a->cameraHold->transform().position();
  return s.transform().position() + engine::Vec3(0, kHeadHeight, 0);
}

}  // namespace

// The world holds one object under two types: callers that know just ExplosionHandler and those
// that ask for ExplosionRules reach the same rules.
ExplosionRules& ExplosionRules::Install(engine::World& world) {
  ExplosionRules& rules = world.Emplace<ExplosionRules>(world);
  world.Set<ExplosionHandler>(&rules);
  return rules;
}

engine::Handle<engine::Component> ExplosionRules::Track(MultiplayerSoldier* soldier) const {
  return engine::Handle<engine::Component>(soldier);
}

bool ExplosionRules::GameStarted() const {
  const SoldierMatch* m = SoldierMatch::instance(world_);
  return m && m->IsGameStarted();
}

// Casts from slightly above the centre to the point. With the centre at the origin and the point
// at (0, 4.1, 3), the ray starts at (0, 0.1, 0), runs along (0, 4, 3) and has length 5 and
// direction (0, 0.8, 0.6). Without a physics world nothing can shield, so the answer is true.
bool ExplosionRules::Reaches(const engine::Vec3& centre, const engine::Vec3& point,
                             const engine::Transform* target) const {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world_);
  if (!physics) return true;
  const engine::Vec3 from = centre + engine::Vec3(0, kCentreLift, 0);
  const engine::Vec3 along = point - from;
  const float length = engine::math::Magnitude(along);
  // Start and point coincide, so nothing lies between them; returning here also avoids dividing by
  // a length of zero below.
  if (length < 1e-4f) return true;
  static const engine::LayerMask kShields = engine::Layers::Mask({"Default"});
  engine::RayQuery ray;
  ray.origin = from;
  ray.direction = along / length;
  // Ending the ray at the point keeps a wall behind the target from counting as a shield.
  ray.maxDistance = length;
  ray.mask = kShields;
  ray.ignoreHierarchy = target;
  engine::RaycastHit hit;
  return !physics->Raycast(ray, &hit);
}

// Two rays at most: if the chest is hidden the head is tried, so a low wall does not protect a
// soldier whose head shows above it.
bool ExplosionRules::ReachesSoldier(const engine::Vec3& centre, const MultiplayerSoldier& soldier) const {
  const engine::Vec3 feet = soldier.transform().position();
  return Reaches(centre, feet + engine::Vec3(0, kChestHeight, 0)) || Reaches(centre, Eye(soldier));
}

bool ExplosionRules::Faces(const MultiplayerPlayer& player, const engine::Vec3& point) {
  const SoldierAnimator* a = player.GetAnimator();
  const engine::Transform& view = a && a->cameraHold ? a->cameraHold->transform() : player.transform();
  const engine::Vec3 eye = Eye(player);
  const engine::Vec3 to = point - eye;
  if (engine::math::Magnitude(to) < kFlashPointBlank) return true;
  // The sign alone decides, so the vector need not be normalised. Looking along (0, 0, 1), a flash
  // at offset (5, 0, 1) gives 1 and blinds, one at (5, 0, -1) gives -1 and does not; exactly
  // sideways gives 0 and does not.
  return glm::dot(view.forward(), to) > 0;
}

bool ExplosionRules::Blast(const engine::Vec3& centre, const ExplosionFalloff& falloff, engine::Component& sender,
                           bool spareSenderVehicle) {
  SoldierMatch* match = SoldierMatch::instance(world_);
  // The sender must be a soldier, because damage is credited to one; for any other component the
  // blast hurts nobody.
  auto* shooter = dynamic_cast<MultiplayerSoldier*>(&sender);
  if (!match || !shooter) return false;
  // Only map geometry shields, and what moved reaches the physics world
  // once a frame for every shot and blast of the frame.
  if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world_)) physics->SyncTransformsOncePerFrame();
  // Set by damage to a soldier of another team or by a vehicle the blast reaches. In the soldiers'
  // condition LoseHealth has to stay left of the team test: the other way round, short-circuiting
  // would spare team mates.
  bool owed = false;
  // The list is a member shared with Flash, so nothing called inside the loop may start another
  // blast or flash, which would refill it mid-walk.
  match->CollectPlayersAndBots(&roster_);
  for (MultiplayerSoldier* s : roster_) {
    if (!s || s->inTank) continue;  // inside a vehicle only the vehicle is hurt
    const float d = engine::math::Distance(s->transform().position(), centre);
    // The distance test comes first, so rays are cast just for soldiers within the radius. A
    // soldier exactly at the radius is unhurt.
    if (d >= falloff.radius || !ReachesSoldier(centre, *s)) continue;
    // Team mates and the sender are hurt too; the soldier's damage rules
    // credit a kill only across teams.
    if (s->LoseHealth(shooter, falloff.SoldierDamage(d), true, false) && s->team != shooter->team) owed = true;
  }
  // Null unless sparing was asked for and the sender sits in a vehicle, in which case the visit
  // below skips that one.
  const TankController* own = spareSenderVehicle && shooter->inTank ? shooter->currentTank.get() : nullptr;
  engine::Roster<TankController>::Visit(world_, [&](TankController& tank) {
    if (&tank == own) return;
    const engine::Vec3 at = tank.transform().position();
    const float d = engine::math::Distance(at, centre);
    if (d >= falloff.radius || !Reaches(centre, at + engine::Vec3(0, kVehicleHeight, 0), &tank.transform())) return;
    tank.TakeDamage(falloff.VehicleDamage(d), shooter);
    owed = true;
  });
  return owed;
}

void ExplosionRules::Flash(const engine::Vec3& centre, float playerRadius, float botRadius) {
  SoldierMatch* match = SoldierMatch::instance(world_);
  if (!match) return;
  if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world_)) physics->SyncTransformsOncePerFrame();
  match->CollectPlayersAndBots(&roster_);
  for (MultiplayerSoldier* s : roster_) {
    if (!s || s->inTank) continue;
    const float d = engine::math::Distance(s->transform().position(), centre);
    // Bots are stunned when chest or head is reached, whichever way they look. Players must have
    // their eyes reached and be facing the flash, so turning away or covering the head is enough
    // to escape it.
    if (auto* bot = dynamic_cast<MultiplayerBot*>(s)) {
      if (d < botRadius && ReachesSoldier(centre, *bot)) bot->StunBot();
    } else if (auto* player = dynamic_cast<MultiplayerPlayer*>(s)) {
      if (d < playerRadius && Reaches(centre, Eye(*player)) && Faces(*player, centre)) player->FlashPlayer();
    }
  }
}

void ExplosionRules::SpawnEffect(ExplosionEffect effect, const engine::Vec3& at) {
  const GameController* gc = GameController::instance(world_);
  if (!gc) return;
  const engine::content::TemplateRef& ref = effect == ExplosionEffect::Grenade     ? gc->grenadeExplosionTemplate
                                            : effect == ExplosionEffect::Flashbang ? gc->flashbangExplosionTemplate
                                                                                   : gc->planeExplosionTemplate;
  if (engine::GameObject* fx = ref.Instantiate(world_)) {
    fx->transform().SetPositionAndRotation(at, engine::math::Identity());
    world_.Destroy(*fx, kEffectLifetime);
  }
  // The bang, fading with the distance to the local player.
  const MultiplayerPlayer* local = MultiplayerPlayer::playerInstance(world_);
  PresentationSounds* sounds = world_.Get<PresentationSounds>();
  if (!local || !sounds) return;
  SoundRequest r;
  r.kind = effect == ExplosionEffect::Plane ? SoundKind::BigExplosion : SoundKind::Explosion;
  // Full loudness up to 20 m, then a straight fade: at 160 m it is 1 - 140 / 280 = 0.5. From 300 m
  // on it is 0 and no sound is requested.
  r.volume = ExplosionVolume(engine::math::Distance(local->transform().position(), at));
  r.priority = 1;
  if (r.volume > 0) sounds->PlayAt(at, r);
}

void ExplosionRules::Bounce(const engine::Vec3& at, const std::string& sound) {
  const MultiplayerPlayer* local = MultiplayerPlayer::playerInstance(world_);
  if (!local || sound.empty()) return;
  const float volume = Throwable::BounceVolume(engine::math::Distance(local->transform().position(), at));
  if (volume <= 0) return;
  PresentationSounds* sounds = world_.Get<PresentationSounds>();
  if (!sounds) return;  // a client without sound
  SoundRequest r;
  r.kind = SoundKind::Bounce;
  r.clip = sound;
  r.volume = volume;
  sounds->PlayAt(at, r);
}

void ExplosionRules::ExplodeFeedback(std::uint32_t senderId) {
  const MultiplayerPlayer* local = MultiplayerPlayer::playerInstance(world_);
  // Lets the call be made on any client with the same id: the marker appears just where the local
  // player is the sender.
  if (!local || local->netId() != senderId) return;
  if (PlayerHud* hud = world_.Get<PlayerHud>()) hud->ShowHitMarker();
}

}  // namespace game
