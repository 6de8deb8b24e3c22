target_sources(morvane_core PRIVATE serialization/serializer.cpp)
