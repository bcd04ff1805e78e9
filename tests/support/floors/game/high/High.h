#pragma once
#include <string>

#include "game/low/Low.h"
