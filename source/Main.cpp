/*
 * Hands the command line to fShellMain and returns its answer as the exit code.
 */
#include "platform/PlatformMain.h"
#include "shell/ShellMain.h"

int main(int argc, char* argv[]) { return fShellMain(argc, argv); }
