#include "engine/game_state.hpp"

const TileLayout tile_layouts[4] = {
    {12, 32, 5, 6, 2},
    {20, 32, 3, 10, 2},
    {24, 16, 5, 6, 4},
    {40, 16, 3, 10, 4},
};

GameState game;
