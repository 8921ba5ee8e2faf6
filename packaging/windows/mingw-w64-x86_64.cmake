# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 GCC, the
# posix-threads flavour (std::thread and std::mutex need it). Used both for
# building Qt and for kiven3 itself: Qt's DLLs and the programs must share one
# libstdc++, libgcc and winpthread, so nothing is linked statically.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KIVEN3_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KIVEN3_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KIVEN3_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KIVEN3_MINGW_TRIPLET}-windres)
set(CMAKE_AR /usr/bin/${KIVEN3_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${KIVEN3_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

# Libraries and headers from the MinGW sysroot only; programs (moc, rcc, wine)
# from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${KIVEN3_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages also outside the sysroot: the Windows Qt given in CMAKE_PREFIX_PATH
# and the Linux Qt whose tools it borrows (QT_HOST_PATH).
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

