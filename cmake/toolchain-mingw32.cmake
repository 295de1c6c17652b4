# Cross build for 32-bit Windows (x86):
#   tools/build-windows.sh win32
set(QORV_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
