# Every game kept and proven: the replay library, personal bests, replay controls.
find_package(nlohmann_json REQUIRED)
add_library(morvane_records STATIC
  records/ReplayRun.cpp
  records/StreamKey.cpp
  records/PackedKeys.cpp
  records/Library.cpp
  records/EntryMeta.cpp
  records/ReplayFile.cpp
  records/ReplayExport.cpp
  records/EntryNumbers.cpp
  records/Proof.cpp
  records/Bests.cpp
  records/KeptBests.cpp
  records/GameRecorder.cpp
  records/ReplayDrivers.cpp
  records/CRecordsScene.cpp
)
target_include_directories(morvane_records PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(morvane_records PUBLIC MORVANE_VERSION="${PROJECT_VERSION}")
target_link_libraries(morvane_records PUBLIC morvane_core PRIVATE morvane::zstd
  nlohmann_json::nlohmann_json)
