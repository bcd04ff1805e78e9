tarnova_floor_module(game_lib game/lib)
