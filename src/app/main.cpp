/*
 * Entry point of the program; hands its arguments straight to gameMain().
 */
#include "app/game_main.h"

int main(int argc, char** argv) { return gameMain(argc, argv); }
