# Scenes: the title menu, the stage and its stage-clear window.
target_sources(morvane_core PRIVATE scenes/CStage.cpp)
target_sources(morvane_core PRIVATE scenes/CStartMenu.cpp scenes/CSubSceneStageClear.cpp)
