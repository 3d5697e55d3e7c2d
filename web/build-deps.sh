#!/usr/bin/env bash
# Builds the libraries of the web build (SDL2, SDL2_ttf, freetype, libjpeg-turbo, googletest) for
# Emscripten from Debian's source packages into a prefix, and prints the prefix. The prefix is kept under
# build/web-deps, named after the versions of the sources and of the toolchain, so later builds (and the
# second half of a CI run) reuse it; a prefix is only used once it is complete.
#   web/build-deps.sh [DEPS_DIR]     (default: <repo>/build/web-deps)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="${1:-$root/build/web-deps}"
# shellcheck source=web/toolchain.sh
source "$root/web/toolchain.sh"

SOURCES=(libsdl2 libsdl2-ttf freetype libjpeg-turbo)
key="emcc-$(dpkg-query -W -f="\${Version}" emscripten)"
for s in "${SOURCES[@]}"; do
  v="$(apt-cache showsrc "$s" 2>/dev/null | awk '/^Version:/ {print $2; exit}')"
  if [ -z "$v" ]; then
    echo "web/build-deps.sh: no source package $s (run scripts/setup web)" >&2
    exit 1
  fi
  key="$key-$s-$v"
done
key="$key-gtest-$(dpkg-query -W -f='${Version}' googletest)"
key="$(printf '%s' "$key" | tr -c 'A-Za-z0-9._+-' '_')"
prefix="$deps/$key/prefix"
if [ -f "$deps/$key/complete" ]; then
  echo "$prefix"
  exit 0
fi

work="$deps/$key/work"
rm -rf "$deps/$key"
mkdir -p "$work/src" "$prefix/include" "$prefix/lib/pkgconfig"
log="$deps/$key/build.log"
echo "web/build-deps.sh: building the web libraries into $prefix (log: $log)" >&2
(cd "$work/src" && apt-get source -q "${SOURCES[@]}" >>"$log" 2>&1) || {
  echo "web/build-deps.sh: apt-get source failed, see $log" >&2; exit 1; }
srcdir() { find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1" | head -n1; }

jobs="$(nproc)"
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
        "-DCMAKE_CROSSCOMPILING_EMULATOR=$ZK_NODE;--no-experimental-fetch"
        -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)
cm() {  # cm NAME SOURCE_DIR ARGS...: configure, build and install one library
  local name="$1" src="$2"; shift 2
  emcmake cmake -S "$src" -B "$work/build-$name" "${common[@]}" "$@" >>"$log.$name" 2>&1 &&
    cmake --build "$work/build-$name" -j "$jobs" >>"$log.$name" 2>&1 &&
    cmake --install "$work/build-$name" >>"$log.$name" 2>&1 ||
    { echo "web/build-deps.sh: $name failed, see $log.$name" >&2; return 1; }
}

# SDL2's configure runs its checks one after another for minutes: it goes in parallel with the rest.
cm sdl2 "$(srcdir 'libsdl2-2*')" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF &
sdl_pid=$!
cm freetype "$(srcdir 'freetype-*')" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cm jpeg "$(srcdir 'libjpeg-turbo-*')" -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DENABLE_SHARED=OFF \
  -DENABLE_STATIC=ON -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_INSTALL_BINDIR="$prefix/bin"
cm gtest /usr/src/googletest -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=ON -DCMAKE_CXX_FLAGS=-fexceptions \
  -DCMAKE_INSTALL_LIBDIR=lib
wait "$sdl_pid"
cm sdl2ttf "$(srcdir 'libsdl2-ttf-*')" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DCMAKE_INSTALL_LIBDIR=lib
# A static SDL2_ttf installs no pkg-config file; the game finds its libraries through pkg-config.
ttf_version="$(apt-cache showsrc libsdl2-ttf | awk '/^Version:/ {split($2, v, "+"); print v[1]; exit}')"
cat >"$prefix/lib/pkgconfig/SDL2_ttf.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: SDL2_ttf
Description: TrueType fonts for SDL2 (static, for the web build)
Version: $ttf_version
Requires: sdl2 freetype2
Libs: -L\${libdir} -lSDL2_ttf
Cflags: -I\${includedir}/SDL2
PC
# Header-only libraries are copied in: the host's /usr/include never goes on a wasm build's include path.
mkdir -p "$prefix/include/stb" "$prefix/include/nlohmann"
cp /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h /usr/include/stb/stb_image_resize.h \
  "$prefix/include/stb/"
cp -r /usr/include/nlohmann/. "$prefix/include/nlohmann/"
mkdir -p "$prefix/share/cmake/nlohmann_json"
cp /usr/share/cmake/nlohmann_json/*.cmake "$prefix/share/cmake/nlohmann_json/"
rm -rf "$work"
touch "$deps/$key/complete"
echo "$prefix"
