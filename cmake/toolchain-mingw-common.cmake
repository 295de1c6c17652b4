# Shared part of the Windows cross toolchains (Debian's mingw-w64). The file
# that includes this one sets QORV_MINGW_TRIPLET and CMAKE_SYSTEM_PROCESSOR.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model of the C++ runtime; winpthread is linked statically
# like everything else below.
set(CMAKE_C_COMPILER ${QORV_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QORV_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QORV_MINGW_TRIPLET}-windres)

# jsoncpp built for this target by tools/build-jsoncpp-mingw.sh.
set(QORV_MINGW_JSONCPP "${CMAKE_BINARY_DIR}/jsoncpp" CACHE PATH
    "Install prefix of jsoncpp built for the Windows target")

set(CMAKE_FIND_ROOT_PATH /usr/${QORV_MINGW_TRIPLET} ${QORV_MINGW_JSONCPP})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see the target's jsoncpp, never the build machine's. The
# compiler checks read this file again in folders of their own, where the
# default above would point elsewhere; the environment is theirs to share.
get_property(QORV_IN_TRY_COMPILE GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT QORV_IN_TRY_COMPILE)
  set(ENV{PKG_CONFIG_LIBDIR} "${QORV_MINGW_JSONCPP}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()

# One self-contained .exe: libgcc, libstdc++ and winpthread linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
