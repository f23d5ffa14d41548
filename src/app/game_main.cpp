#include "app/game_main.h"

#include <cstdio>

int gameMain(int, char**) {
    std::puts("game");
    return 0;
}
