# Play objects: the player's vehicle, the traffic and its generator, road tiles, effects.
target_sources(morvane_core PRIVATE
  objects/CMedrover.cpp
  objects/COtherCar.cpp
  objects/CEnemyGenerator.cpp
  objects/CObject.cpp
  objects/CEffect.cpp
)
