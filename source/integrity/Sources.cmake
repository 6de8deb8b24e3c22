# Faults that never cost a game: data checked at start-up, recording that degrades,
# damaged replays refused, stale temporary files removed.
target_sources(morvane_core PRIVATE
  integrity/DataCheck.cpp
  integrity/Notice.cpp
  integrity/Recording.cpp
  integrity/ReplayFiles.cpp
  integrity/StartUp.cpp
)
