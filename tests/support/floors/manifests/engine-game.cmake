tarnova_floor_module(engine_core engine/core)
tarnova_floor_module(game_low_deep game/low/deep)
tarnova_floor_module(game_low game/low DEPS engine_core game_low_deep)
tarnova_floor_module(engine_bad engine/bad DEPS engine_core game_low)
