# Debian's toml++ is header-only and the same for every target, but the
# cross compiler must not see the build machine's whole /usr/include: it gets
# a folder in the build tree that holds a link to toml++ and nothing else.
set(KIVEN3_HOST_TOMLPLUSPLUS /usr/include/toml++ CACHE PATH "toml++ headers (libtomlplusplus-dev)")
if(NOT EXISTS ${KIVEN3_HOST_TOMLPLUSPLUS}/toml.h)
  message(FATAL_ERROR "toml++ not found in ${KIVEN3_HOST_TOMLPLUSPLUS} (apt-get install libtomlplusplus-dev)")
endif()
set(KIVEN3_TOMLPLUSPLUS_INCLUDE_DIR ${CMAKE_BINARY_DIR}/toml-headers)
file(MAKE_DIRECTORY ${KIVEN3_TOMLPLUSPLUS_INCLUDE_DIR})
file(CREATE_LINK ${KIVEN3_HOST_TOMLPLUSPLUS} ${KIVEN3_TOMLPLUSPLUS_INCLUDE_DIR}/toml++ SYMBOLIC)
