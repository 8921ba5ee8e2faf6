# Building for Windows on Linux: every program of the build that the build or
# the tests start runs under Wine, through a wrapper that sets up a Wine prefix
# of the build's own (Wine would otherwise create ~/.wine unasked).
find_program(KIVEN3_WINE wine)
find_program(KIVEN3_WINESERVER wineserver PATHS /usr/lib/wine)
if(NOT KIVEN3_WINE)
  message(STATUS "wine not found: the Windows programs build but cannot be tested here")
  return()
endif()

# The Qt DLLs: bin/ of the first prefix that holds Qt6Core.dll.
set(KIVEN3_QT_BIN "")
foreach(dir ${CMAKE_PREFIX_PATH})
  if(NOT KIVEN3_QT_BIN AND EXISTS ${dir}/bin/Qt6Core.dll)
    set(KIVEN3_QT_BIN ${dir}/bin)
  endif()
endforeach()

set(KIVEN3_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(KIVEN3_WINE_SETUP ${CMAKE_CURRENT_LIST_DIR}/wine-prefix.sh)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
  @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
# GoogleTest lists a program's tests when ctest runs, not while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
