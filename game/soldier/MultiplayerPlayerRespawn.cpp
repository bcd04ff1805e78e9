// Where and when a player comes back into play, on the server.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/soldier/MultiplayerPlayer.h"

namespace game {

void MultiplayerPlayer::ServerChooseSpawnpoint() {
  // The first spawn of a joining player: it was registered with full health.
  lastDamageTimer = 0;
  immunityTimer = kSpawnImmunity;
  ServerTeleported();
  RpcRespawnPlayer(FindSpawnpoint(), newClass.get());
}

void MultiplayerPlayer::RespawnPlayer(float time) {
  if (!isServer()) {
    engine::Log::ServerNotActive("void MultiplayerPlayer::RespawnPlayer(float)");
    return;
  }
  if (time > 0)
    StartRoutine(RespawnRoutine(time));
  else
    ApplyRespawn();
}

void MultiplayerPlayer::ServerRespawnPlayer() {
  if (!isServer()) {
    engine::Log::ServerNotActive("void MultiplayerPlayer::ServerRespawnPlayer()");
    return;
  }
  RespawnPlayer(0);
}

// Delivers a pending class without a respawn. It is sent before the reset to -1, or clients would
// be told that no class is pending.
void MultiplayerPlayer::SurvivalChangeClass() {
  if (!isServer()) {
    engine::Log::ServerNotActive("void MultiplayerPlayer::SurvivalChangeClass()");
    return;
  }
  RpcChangeClass(newClass.get());
  newClass = -1;
}

// Adds up the world's frame times, so the wait follows that clock and not the real one: a time of
// 5 with frames of 0.5 ends after ten frames.
engine::Routine MultiplayerPlayer::RespawnRoutine(float time) {
  float elapsed = 0;
  while (elapsed < time) {
    co_await engine::NextFrame{};
    elapsed += world().time().deltaTime;
  }
  ApplyRespawn();
}

// The movement check is cleared first, so the jump to the spawn point is not refused as too fast.
// Full health and a cleared dying flag make CanFight true again.
void MultiplayerPlayer::ApplyRespawn() {
  ServerTeleported();
  RpcRespawnPlayer(FindSpawnpoint(), newClass.get());
  newClass = -1;
  health = maxHealth;
  dying = false;
  lastDamageTimer = 0;
  immunityTimer = kSpawnImmunity;
}

}  // namespace game
