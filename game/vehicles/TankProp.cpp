#include "game/vehicles/TankProp.h"
