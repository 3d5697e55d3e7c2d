#!/usr/bin/env bash
# validate_test.sh PACKAGING_DIR: the desktop entry and the AppStream metainfo pass the desktop's validators.
set -euo pipefail
dir="$1"
desktop-file-validate "$dir/com.zelkor.Jigsaw.desktop"
appstreamcli validate --no-net "$dir/com.zelkor.Jigsaw.metainfo.xml"
