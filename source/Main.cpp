#include "GameMain.h"

int main() { return fMain(); }
