#pragma once
// The `game` binary: options, start-up and the run (headless automation for now).

int gameMain(int argc, char** argv);
