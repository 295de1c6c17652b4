#!/usr/bin/env bash
# Cross-builds qorv-server.exe for Windows with Debian's mingw-w64: one
# self-contained file each, with the interface compiled in.
#   build-win64/qorv-server.exe   x86-64
#   build-win32/qorv-server.exe   32-bit x86
# Usage: tools/build-windows.sh [win64] [win32]   (both when none is named)
# jsoncpp for each target is built once from Debian's source package and kept
# in its build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/ensure-packages.sh windows

jobs=$(nproc)
targets=("$@")
if ((${#targets[@]} == 0)); then targets=(win64 win32); fi

# The native build supplies what runs on this machine during the build: the
# built interface (with Node.js) and its packer. Configure it first if there
# is none yet.
if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build -DQORV_BUILD_TESTS=OFF -DQORV_BUILD_BENCH=OFF >/dev/null
fi
cmake --build build --target qorv-server_web_res -j"$jobs" >/dev/null
packer=$PWD/build/qorv_webres_pack
ui_dist=$(sed -n 's/^QORV_UI_DIST:PATH=//p' build/CMakeCache.txt)

for target in "${targets[@]}"; do
  case $target in
    win64) toolchain=cmake/toolchain-mingw64.cmake ;;
    win32) toolchain=cmake/toolchain-mingw32.cmake ;;
    *) echo "unknown target $target (win64 or win32)" >&2; exit 2 ;;
  esac
  dir=build-$target
  start=$SECONDS
  tools/build-jsoncpp-mingw.sh "$toolchain" "$dir"
  cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DQORV_BUILD_TESTS=OFF -DQORV_BUILD_BENCH=OFF -DQORV_BUILD_UI=OFF \
    -DQORV_UI_DIST="$ui_dist" -DQORV_HOST_WEBRES_PACK="$packer" >/dev/null
  cmake --build "$dir" --target qorv-server -j"$jobs" >/dev/null
  echo "$dir/qorv-server.exe built ($((SECONDS - start)) s)"
done
