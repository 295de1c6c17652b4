#!/usr/bin/env bash
# Builds jsoncpp for a Windows target from Debian's own source package, the
# same version as the build machine's libjsoncpp-dev, as a static library.
# Usage: tools/build-jsoncpp-mingw.sh <toolchain file> <build dir>
# Installs into <build dir>/jsoncpp (the toolchain files look there) and keeps
# the downloaded sources under <build dir>/jsoncpp-src; a finished install of
# the same version is left as it is.
set -euo pipefail

toolchain=$(realpath "$1")
build_dir=$(realpath -m "$2")
prefix=$build_dir/jsoncpp
work=$build_dir/jsoncpp-src

version=$(dpkg-query -W -f='${source:Version}' libjsoncpp-dev)
stamp=$prefix/debian-source-version
if [[ -f $prefix/lib/libjsoncpp.a && "$(cat "$stamp" 2>/dev/null)" == "$version" ]]; then
  exit 0
fi

# apt-get source with a private apt state: deb-src lines for the Debian
# archives this machine already uses, so the system's own configuration and
# package lists stay untouched.
fetch_source() {
  local state=$work/apt
  mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$state/sources.list.d"
  apt-get indextargets --format 'deb-src $(REPO_URI) $(RELEASE) $(COMPONENT)' \
    'Identifier: Packages' 'Origin: Debian' | sort -u >"$state/sources.list"
  if [[ ! -s $state/sources.list ]]; then
    echo "No Debian archive in the apt sources (run apt-get update first)" >&2
    exit 1
  fi
  local apt_options=(
    -o Dir::Etc::SourceList="$state/sources.list"
    -o Dir::Etc::SourceParts="$state/sources.list.d"
    -o Dir::State::Lists="$state/lists"
    -o Dir::Cache="$state/cache"
    -o APT::Sandbox::User=root
  )
  apt-get "${apt_options[@]}" -qq update
  (cd "$work" && apt-get "${apt_options[@]}" -qq source --only-source "libjsoncpp=$version")
}

upstream=${version#*:}
source_dir=$work/libjsoncpp-${upstream%-*}
if [[ ! -f $source_dir/CMakeLists.txt ]]; then
  rm -rf "$work"
  mkdir -p "$work"
  fetch_source
fi

# Headers under include/jsoncpp as in Debian's package, so the sources include
# <json/json.h> alike for both platforms.
cmake -S "$source_dir" -B "$work/build" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DCMAKE_INSTALL_INCLUDEDIR=include/jsoncpp \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF \
  -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF \
  -DJSONCPP_WITH_PKGCONFIG_SUPPORT=ON -DJSONCPP_WITH_CMAKE_PACKAGE=OFF >/dev/null
cmake --build "$work/build" -j4 >/dev/null
rm -rf "$prefix"
cmake --install "$work/build" >/dev/null
echo "$version" >"$stamp"
echo "jsoncpp $version built for $(basename "$toolchain" .cmake) in $prefix"
