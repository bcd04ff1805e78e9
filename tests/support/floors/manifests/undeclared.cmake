tarnova_floor_module(engine_core engine/core)
tarnova_floor_module(game_low_deep game/low/deep)
tarnova_floor_module(game_low game/low DEPS engine_core)
tarnova_floor_module(game_high game/high DEPS engine_core)
