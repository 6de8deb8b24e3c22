// The program's entry as the platform starts it. On Windows the platform's start-up code
// (SDL2main's WinMain) reads the command line in UTF-8 and calls SDL_main with it, so
// the entry takes that name and C linkage there; elsewhere it is main itself.
#pragma once

#if defined(_WIN32)
extern "C" int SDL_main(int argc, char* argv[]);
#define main SDL_main
#endif
