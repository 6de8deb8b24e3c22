target_sources(morvane_core PRIVATE lang/Text.cpp)
