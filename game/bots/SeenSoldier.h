#pragma once
// What an object a bot's sensor reports stands for.
namespace engine {
class GameObject;
}

namespace game {

class MultiplayerSoldier;

// The soldier whose body the object is part of, or the occupant of the
// vehicle it belongs to (none for an empty vehicle).
MultiplayerSoldier* SoldierSeenIn(engine::GameObject& seen);

}  // namespace game
