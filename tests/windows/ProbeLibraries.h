// The libraries the game links beside SDL, each asked one small thing.
#pragma once
#include <string>
#include <vector>

// One line per library (toml, json, zstd), the same on every system when it works.
std::vector<std::string> fLibraryLines();
