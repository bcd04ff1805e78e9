#pragma once
// Reaches game/low through game/high's declared dependency.
#include "game/high/High.h"
#include "game/low/Low.h"
