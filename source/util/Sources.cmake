include(util/Foundation.cmake OPTIONAL)
include(util/Engine.cmake OPTIONAL)
