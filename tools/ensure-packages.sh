#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Usage: tools/ensure-packages.sh build|test|fuzz|data|windows|wine|bench
set -euo pipefail

build_packages=(cmake g++ make pkg-config libjsoncpp-dev rapidjson-dev)
test_packages=(libgtest-dev libbenchmark-dev)
# the data generator (tools/datagen) reads Unihan from unicode-data and runs on Node.js
data_packages=(unicode-data)
# the fuzz targets (tests/fuzz) are built by clang and link libFuzzer
fuzz_packages=(clang libclang-rt-14-dev)
# the Windows programs: cross compilers, and dpkg-dev to unpack jsoncpp's source
windows_packages=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix dpkg-dev)
# their tests: wine in both widths; qemu-user runs 32-bit x86 code where the
# kernel cannot (tools/prepare-wine.sh). Console programs only: without the
# recommended graphics, sound and font packages.
wine_packages=(wine wine64 wine32:i386 qemu-user)
# the load benchmark (bench/http_load.sh)
bench_packages=(wrk)

wanted=("${build_packages[@]}")
install_options=()
if [[ "${1:-build}" == test ]]; then
  wanted+=("${test_packages[@]}")
elif [[ "${1:-build}" == fuzz ]]; then
  wanted+=("${fuzz_packages[@]}")
elif [[ "${1:-build}" == data ]]; then
  wanted=("${data_packages[@]}")
elif [[ "${1:-build}" == windows ]]; then
  wanted+=("${windows_packages[@]}")
elif [[ "${1:-build}" == bench ]]; then
  wanted+=("${bench_packages[@]}")
elif [[ "${1:-build}" == wine ]]; then
  wanted=("${wine_packages[@]}")
  install_options=(--no-install-recommends)
fi
# The interface's browser tests run in Debian's Chromium, with CJK fonts for legible screenshots.
if [[ "${1:-build}" == test ]]; then wanted+=(chromium fonts-noto-cjk); fi

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The web interface and the data generator run on Node.js and npm. A machine may
# carry its own Node.js (with npm inside) rather than Debian's, so look for the commands.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
  fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${install_options[@]}" "${missing[@]}"
fi
