/*
 * Holds the changing state of one gun: its ammunition, fitted attachment and shown skin. Fitting
 * works by hiding parts and showing the chosen ones, so the Has and IsOn queries read the part
 * handles and active flags, not currentAttachment or currentSkin. Shots and reloads change the
 * counters without checking them, which makes CanStartReload the caller's duty.
 */
#include "game/weapons/Gun.h"

#include "engine/core/Transform.h"
#include "game/weapons/GunHolder.h"

namespace game {

namespace {

void SetActive(const Gun::ObjectRef& part, bool active) {
  if (auto* o = part.get()) o->SetActive(active);
}

}  // namespace

void Gun::OnCreate() {
  if (auto* m = muzzleRenderer.get()) originalFlashLocation = m->transform().position();
}

void Gun::OnEnable() {
  // Only the first enabling chambers a cartridge; hiding and showing the gun after a shot must not
  // load the bolt again.
  if (activatedOnce_) return;
  activatedOnce_ = true;
  boltLoaded = true;
}

float Gun::GetAimMultiplier() const {
  return currentAttachment == ToInt(Attachment::ACOG) ? kAcogAimMultiplier : aimMultiplier;
}

bool Gun::HasAttachment(std::int32_t a) const {
  switch (a) {
    case ToInt(Attachment::RedDot): return static_cast<bool>(redDot);
    case ToInt(Attachment::ACOG): return static_cast<bool>(acog);
    case ToInt(Attachment::Suppressor): return static_cast<bool>(suppressor);
    default: return false;
  }
}

bool Gun::AttachmentIsOn(std::int32_t a) const {
  if (!HasAttachment(a)) return false;
  // HasAttachment has ruled out other values and empty handles, so the last branch can only be the
  // suppressor and part may be dereferenced.
  const ObjectRef& part = a == ToInt(Attachment::RedDot) ? redDot
                          : a == ToInt(Attachment::ACOG) ? acog
                                                         : suppressor;
  return part->activeInHierarchy();
}

void Gun::SetAttachment(std::int32_t a, GunHolder* holder) {
  currentAttachment = a;
  if (holder) {
    holder->SetAnimationBool("isRedDot", false);
    holder->SetAnimationBool("isACOG", false);
  }
  // Back to the recorded spot first, so fitting the suppressor twice moves
  // the flash once.
  if (auto* m = muzzleRenderer.get()) m->transform().SetPosition(originalFlashLocation);
  SetActive(regularSights, false);
  SetActive(redDot, false);
  SetActive(acog, false);
  SetActive(suppressor, false);

  switch (a) {
    case ToInt(Attachment::None):
      SetActive(regularSights, true);
      break;
    case ToInt(Attachment::RedDot):
      scoped = false;
      SetActive(redDot, true);
      if (holder) holder->SetAnimationBool("isRedDot", true);
      break;
    case ToInt(Attachment::ACOG):
      scopeRenderer = acogScopeRenderer;
      scoped = true;
      SetActive(acog, true);
      if (holder) holder->SetAnimationBool("isACOG", true);
      break;
    case ToInt(Attachment::Suppressor):
      SetActive(regularSights, true);
      SetActive(suppressor, true);
      if (auto* m = muzzleRenderer.get()) {
        engine::Transform& t = m->transform();
        t.SetPosition(t.position() + t.forward() * kSuppressorFlashOffset);
      }
      break;
    default:
      break;
  }
}

bool Gun::HasSkin(std::int32_t s) const {
  for (const Camo& c : skins)
    if (c.skin == s) return true;
  return false;
}

bool Gun::SkinIsOn(std::int32_t s) const {
  if (!HasSkin(s)) return false;
  // A gun with a single skin reports the default as on without looking at its renderers.
  if (skins.size() < 2) return s == ToInt(Skin::None);
  for (const Camo& c : skins) {
    if (c.skin != s || c.mesh.empty()) continue;
    // The first renderer stands for the whole skin, because SetSkin switches all renderers of a
    // skin together.
    engine::Component* first = c.mesh.front().get();
    if (first && first->enabled() && first->gameObject().activeInHierarchy()) return true;
  }
  return false;
}

void Gun::SetSkin(std::int32_t s) {
  currentSkin = s;
  for (const Camo& c : skins) {
    for (const auto& r : c.mesh) {
      engine::Component* renderer = r.get();
      if (!renderer) continue;
      if (c.skin == s) {
        // The object must be active too, or SkinIsOn would still report the skin as off.
        renderer->gameObject().SetActive(true);
        renderer->SetEnabled(true);
      } else {
        renderer->SetEnabled(false);
      }
    }
  }
}

void Gun::ResetRaycastRotation() {
  if (auto* a = raycastAnchor.get()) a->transform().SetLocalRotation(engine::math::Identity());
}

void Gun::EnableScopeRenderer() { SetActive(scopeRenderer, true); }

void Gun::MagazineReload(std::int32_t magSize, std::int32_t& magBullets, std::int32_t& totalBullets) {
  const std::int32_t n = magSize - magBullets;
  // With a magazine of 30 holding 12, n is 18: a reserve of 50 becomes 32 and the magazine 30,
  // while a reserve of 10 gives 22 and 0. When n equals the reserve, the else branch also ends
  // with a full magazine and an empty reserve.
  if (n < totalBullets) {
    totalBullets -= n;
    magBullets = magSize;
  } else {
    magBullets += totalBullets;
    totalBullets = 0;
  }
}

void Gun::CompleteMagazineReload() {
  MagazineReload(magSize, magBullets, totalBullets);
  boltLoaded = true;
}

// Leaves boltLoaded alone, unlike a magazine reload, and needs a reserve above zero, or the count
// goes negative.
void Gun::LoadOneShell() {
  totalBullets -= 1;
  magBullets += 1;
}

void Gun::ConsumeShot() {
  // The mounted gun keeps its count, but its bolt is still cleared below.
  if (!isHMG) magBullets -= 1;
  boltLoaded = false;
}

void Gun::SetAmmo(std::int32_t magazine, std::int32_t reserve) {
  magBullets = magazine;
  totalBullets = reserve;
}

}  // namespace game
