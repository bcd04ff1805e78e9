// Class choice and application, and the team change.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/NetworkManager.h"
#include "game/match/text/FeedText.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/soldier/SoldierMatch.h"
#include "game/vehicles/TankController.h"
#include "game/world/types/GameMode.h"

namespace game {

namespace {

// One loadout as saved on this machine, read whole by LoadClass. The defaults stand when there are
// no preferences to read.
struct StoredClass {
  GunInfo primary, secondary;
  Perk perk = Perk::None;  // a stored number outside the set reads as none
};

// Builds each key from a slot name and the class number: class 2 reads its primary gun from
// "gun1class2" and its perk from "perkclass2". The range of cls is not checked here, so callers do
// it first.
StoredClass LoadClass(const MyPlayerPrefs* prefs, std::int32_t cls) {
  StoredClass c;
  if (!prefs) return c;
  const std::string n = std::to_string(cls);
  c.primary.gunId = prefs->GetString("gun1class" + n);
  c.primary.attachment = prefs->GetInt("attachment1class" + n);
  c.primary.skin = prefs->GetInt("skin1class" + n);
  c.secondary.gunId = prefs->GetString("gun2class" + n);
  c.secondary.attachment = prefs->GetInt("attachment2class" + n);
  c.secondary.skin = prefs->GetInt("skin2class" + n);
  c.perk = ToPerk(prefs->GetInt("perkclass" + n));
  return c;
}

// Both callers run this before ResetAmmo(true), so the refill and the draw find the new loadout
// already in the animator.
void Store(SoldierAnimator& a, const StoredClass& c) {
  a.primaryGun.gunId = c.primary.gunId;
  a.primaryGun.attachment = c.primary.attachment;
  a.primaryGun.skin = c.primary.skin;
  a.secondaryGun.gunId = c.secondary.gunId;
  a.secondaryGun.attachment = c.secondary.attachment;
  a.secondaryGun.skin = c.secondary.skin;
  a.perk = ToInt(c.perk);
}

}  // namespace

// The owner's first choice runs the whole sequence at once; every later one only leaves a request
// behind. Other machines return early, because the loadout comes from the owner's own preferences.
void MultiplayerPlayer::ChooseClass(std::int32_t cls) {
  if (!isLocalPlayer() || cls < 0 || cls >= kClassCount) return;
  const StoredClass c = LoadClass(MyPlayerPrefs::instance(world()), cls);
  // The secondary gun is not passed along; TryChangeClass reads it from the preferences again.
  if (hasChosenClass) {
    // Applied at the next spawn.
    PrepareChangeClass(cls, c.primary.gunId, c.primary.attachment, c.primary.skin, c.perk);
    return;
  }
  hasChosenClass = true;
  if (animator) Store(*animator, c);
  SetAllGunsId(c.primary.gunId, c.primary.attachment, c.primary.skin, c.secondary.gunId, c.secondary.attachment,
               c.secondary.skin);
  if (animator) animator->SetClass(cls);
  ChangeWeapon(c.primary.gunId, c.primary.attachment, c.primary.skin);
  SetPerk(c.perk);
  // Refills the ammunition and draws the primary gun.
  if (animator) animator->ResetAmmo(true);
}

// Any active client sets the class on its copy of the soldier, but only the owner goes on to load
// and set the guns. Those come from the preferences as they are now, while the perk is the one
// held in newPerk.
void MultiplayerPlayer::TryChangeClass(std::int32_t cls, bool spawnGun) {
  if (!network() || !network()->isClientActive()) {
    engine::Log::ClientNotActive("void MultiplayerPlayer::TryChangeClass(int32,bool)");
    return;
  }
  // -1 is no pending class; a number outside the loadouts is treated alike.
  if (cls < 0 || cls >= kClassCount) return;
  if (animator) animator->SetClass(cls);
  if (!isLocalPlayer()) return;
  const StoredClass c = LoadClass(MyPlayerPrefs::instance(world()), cls);
  if (animator) Store(*animator, c);
  SetAllGunsId(c.primary.gunId, c.primary.attachment, c.primary.skin, c.secondary.gunId, c.secondary.attachment,
               c.secondary.skin);
  SetPerk(ToPerk(newPerk));
  if (spawnGun)
    ChangeWeapon(c.primary.gunId, c.primary.attachment, c.primary.skin);
  else
    SetGunID(newGun, newAttachment, newSkin);
  if (animator) animator->ResetAmmo(true);
}

void MultiplayerPlayer::ServerChangeTeam() {
  SoldierMatch* m = match();
  // Teams exist only in team deathmatch, and only the living switch.
  if (!m || m->GetGameMode() != ToInt(GameMode::TDM) || !CanFight()) return;
  // Each change adds to the feed: no faster than a player would switch.
  const double now = world().time().time;
  // A negative lastTeamChange_ means no change yet, so the first one passes whatever the clock
  // reads.
  if (lastTeamChange_ >= 0 && now - lastTeamChange_ < kTeamChangeInterval) {
    Refuse("team change", "ChangeTeam", "a team change came less than " + std::to_string(static_cast<int>(kTeamChangeInterval)) +
                                            " s after the last one");
    return;
  }
  // Stamped only for an accepted change, so refused tries do not lengthen the wait.
  lastTeamChange_ = now;
  // TurnKillsIntoExperience pays only for a rise in kills and then copies the count, so this drop
  // earns and costs nothing.
  kills = 0;
  deaths = 0;
  // Team 0 becomes 1 and any other value becomes 0. It is set before FindSpawnpoint, which looks
  // for a place away from enemies and so depends on the side.
  team = team == 0 ? 1 : 0;
  TankController* tank = currentTank;
  if (inTank && tank) tank->ServerGetOutOfTank();
  ServerTeleported();
  RpcChangeTeam(team, FindSpawnpoint());
  m->AddMessage(FeedText::ChangedTeamsMessage(ServerNameText(), team));
  m->ServerUpdateStats();
}

}  // namespace game
