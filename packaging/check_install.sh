#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what landed there:
#   check_install.sh BUILD_DIR APP_ID SIZE...
set -euo pipefail
build=$1 id=$2
shift 2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "check_install: $*" >&2; exit 1; }
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[ -x "$prefix/bin/tavirel" ] || fail "no executable bin/tavirel"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in "$@"; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -s "$png" ] || fail "no ${size}x${size} icon"
  # The PNG header holds the width and height as big-endian 32-bit numbers at bytes 16 and 20.
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$png is ${width}x${height}"
done

desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"

grep -qx 'MimeType=x-scheme-handler/tavirel;' "$desktop" || fail "the entry does not take tavirel:// links"
grep -qx 'Exec=tavirel %u' "$desktop" || fail "the entry does not pass the link on"
echo "check_install: installed and valid under $prefix"
