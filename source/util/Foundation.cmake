# Foundation and frame pacing: errors, random numbers, logging, text conversion,
# the data-folder walk and the frame timer.
target_sources(morvane_core PRIVATE
  util/Define.cpp
  util/Encoding.cpp
  util/CResourceCollector.cpp
  util/DataHome.cpp
  util/CFpsTimer.cpp
)
