#!/usr/bin/env bash
# install_test.sh BUILD_DIR PREFIX: installs the build into PREFIX (emptied first) and checks that the files a
# desktop expects are there and that the installed game starts to its main page with the prefix's assets.
set -euo pipefail
build="$1"
prefix="$2"
rm -rf "$prefix"
mkdir -p "$prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null

status=0
for f in bin/zelkor-jigsaw \
         share/zelkor-jigsaw/assets/scene.json \
         share/zelkor-jigsaw/assets/Fonts/DejaVuSans.ttf \
         share/zelkor-jigsaw/assets/Pic/pic50.png \
         share/zelkor-jigsaw/assets/Sfx/victory.wav \
         share/applications/com.zelkor.Jigsaw.desktop \
         share/metainfo/com.zelkor.Jigsaw.metainfo.xml \
         share/icons/hicolor/256x256/apps/zelkor-jigsaw.png \
         share/icons/hicolor/48x48/apps/zelkor-jigsaw.png \
         share/icons/hicolor/16x16/apps/zelkor-jigsaw.png \
         share/icons/hicolor/scalable/apps/zelkor-jigsaw.svg; do
  if [ ! -s "$prefix/$f" ]; then
    echo "missing after install: $f" >&2
    status=1
  fi
done
if [ -e "$prefix/share/zelkor-jigsaw/assets/Icons" ]; then
  echo "the icons belong to the icon theme, not to the assets" >&2
  status=1
fi
# The 256 x 256 icon is a PNG of that size (width and height in its header).
if ! od -An -tx1 -j16 -N8 "$prefix/share/icons/hicolor/256x256/apps/zelkor-jigsaw.png" | tr -d ' \n' | grep -qx 0000010000000100; then
  echo "the 256x256 icon is not 256 x 256" >&2
  status=1
fi

# Started from the prefix, the game uses the prefix's assets although the build tree is still there.
out="$("$prefix/bin/zelkor-jigsaw" --check)" || { echo "the installed game did not reach its main page:" >&2; echo "$out" >&2; exit 1; }
want="assets: $(cd "$prefix" && pwd -P)/share/zelkor-jigsaw/assets"
if ! grep -qxF "$want" <<< "$out"; then
  echo "expected '$want', the game said:" >&2
  echo "$out" >&2
  status=1
fi
grep -qx "page: Page_Main" <<< "$out" || status=1
exit $status
