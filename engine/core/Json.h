#pragma once
// The JSON reader and writer (nlohmann's), reached through the engine so
// that game code includes no library header of its own.
#include <nlohmann/json.hpp>
