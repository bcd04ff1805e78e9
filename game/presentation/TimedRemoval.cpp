/*
 * Schedules the object's destruction when the component starts, treating a negative delay as zero.
 */
#include "game/presentation/TimedRemoval.h"

#include "engine/core/World.h"

namespace game {

void TimedRemoval::OnStart() { world().Destroy(gameObject(), seconds > 0 ? seconds : 0); }

}  // namespace game
