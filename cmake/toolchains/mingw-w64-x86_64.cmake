# 64-bit Windows with Debian's mingw-w64 (its posix-threads variant: std::thread and
# std::mutex need it), against the libraries scripts/deps --windows builds into
# build/deps/windows/prefix. The same file builds those libraries and the game.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MORVANE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MORVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MORVANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MORVANE_MINGW_TRIPLE}-windres)

# The cross-built libraries. A path given on the command line wins; try_compile runs
# see the same one through the environment.
if(NOT MORVANE_WINDOWS_PREFIX)
  if(DEFINED ENV{MORVANE_WINDOWS_PREFIX})
    set(MORVANE_WINDOWS_PREFIX $ENV{MORVANE_WINDOWS_PREFIX})
  else()
    get_filename_component(MORVANE_WINDOWS_PREFIX
                           ${CMAKE_CURRENT_LIST_DIR}/../../build/deps/windows/prefix ABSOLUTE)
  endif()
endif()
set(ENV{MORVANE_WINDOWS_PREFIX} ${MORVANE_WINDOWS_PREFIX})

# Headers, libraries and package files come from mingw-w64 and the prefix only, never
# from the build machine's /usr; programs (pkg-config, the code generators) from the
# build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${MORVANE_MINGW_TRIPLE} ${MORVANE_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} ${MORVANE_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# One program file each: the compiler's own runtime (libgcc, libstdc++, winpthread)
# is linked in, as the libraries are. Each function and datum in a section of its own,
# so that a program's link leaves out those no one calls (the libraries' builds start
# from these; the game's own tree adds the same in CMakeLists.txt, whatever its cache).
set(CMAKE_C_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--gc-sections")
