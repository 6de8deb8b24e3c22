// The images and sounds the rules draw and play, by their names under dat/image/ and
// dat/sound/: what start-up checks and what the asset tool must make. Header only, so
// the asset tool shares the list without linking the game.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

inline const std::vector<std::string>& fNamedImages() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list = {
            "title_bg.jpg",
            "bg.png",
            "taxi.png",
            "police.png",
            "medrover_normal.png",
            "medrover_normal_on.png",
            "medrover_yellow.png",
            "medrover_yellow_on.png",
            "ui_parts/window1_bg.png",
            "ui_parts/window1_waku.png",
            "ui_parts/window3_bg.png",
            "ui_parts/window3_waku.png",
        };
        for (int i = 1; i <= 16; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Explosion%02d.png", i);
            list.emplace_back(name);
        }
        return list;
    }();
    return names;
}

inline const std::vector<std::string>& fNamedSounds() {
    static const std::vector<std::string> names = {"se017-0006.wav", "get_50.wav", "bom10.wav"};
    return names;
}
