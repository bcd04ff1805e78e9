#pragma once
#include "engine/core/Core.h"
#include "game/low/Low.h"
