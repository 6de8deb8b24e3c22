# Sprites, game keys (with repeat, recording and playback), images and sounds.
target_sources(morvane_core PRIVATE
  util/CDrawData.cpp
  util/Pool.cpp
  util/CKeyManager.cpp
  util/CImageManager.cpp
  util/CSoundManager.cpp
)
