# Sprites, game keys (with repeat, recording and playback), images and sounds (each
# file looked at before it is loaded).
target_sources(morvane_core PRIVATE
  util/CDrawData.cpp
  util/Pool.cpp
  util/CKeyManager.cpp
  util/ImageHeader.cpp
  util/CheckedLoad.cpp
  util/CImageManager.cpp
  util/CSoundManager.cpp
)
