tarnova_floor_module(game_low game/low)
tarnova_floor_module(game_high game/high DEPS game_low)
