/*
 * Counts down between footsteps while a walking animation state updates, then has the soldier
 * above the animated object play the step. The timer stands still while the soldier is out of
 * hearing or there is no local player.
 */
#include "game/presentation/WalkSound.h"

#include "engine/anim/AnimatorStateMachine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/presentation/PlayerAim.h"
#include "game/presentation/SoldierAnimator.h"

namespace game {

void WalkSound::OnStateUpdate(engine::anim::AnimatorStateMachine& animation, int) {
  engine::GameObject* animated = animation.animatedObject();
  if (!animated) return;
  engine::World& world = animated->world();
  SoldierAnimator* local = SoldierAnimator::Local(world);
  if (!local) return;
  if (engine::math::Distance(animated->transform().position(), local->transform().position()) >= kHearingDistance)
    return;
  walkTimer -= world.time().deltaTime;
  if (walkTimer > 0) return;
  engine::Transform* parent = animated->transform().parent();
  SoldierAnimator* soldier = parent ? parent->gameObject().GetComponent<SoldierAnimator>() : nullptr;
  if (!soldier) return;
  // Returning before the timer is reset leaves it run out, so the first update after landing plays
  // a step at once.
  if (soldier == local && soldier->playerAim && !soldier->playerAim->IsGrounded()) return;
  const bool running = animation.GetBool("Running");
  const bool crouched = !running && soldier->squatting;
  walkTimer = running ? kRunInterval : crouched ? kCrouchInterval : kWalkInterval;
  // Running plays at 1, walking at 0.7 and crouching at 0.7 * 0.5 = 0.35, before PlayFootsteps
  // applies its own falloff.
  soldier->PlayFootsteps((running ? 1.0f : 0.7f) * (crouched ? kCrouchVolume : 1.0f));
}

}  // namespace game
