#include "engine/anim/Animator.h"

#include "engine/core/World.h"

namespace engine::anim {

void Animator::OnUpdate() { Update(world().time().deltaTime); }

}  // namespace engine::anim
