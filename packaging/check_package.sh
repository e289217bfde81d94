#!/usr/bin/env bash
# Makes the Debian package from the built tree in a temporary folder and checks it:
#   check_package.sh BUILD_DIR APP_ID SIZE...
set -euo pipefail
build=$1 id=$2
shift 2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

fail() { echo "check_package: $*" >&2; exit 1; }
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log" >&2; fail "cpack failed"; }
deb=$(find "$out" -maxdepth 1 -name 'tavirel_*.deb' | head -n1)
[ -n "$deb" ] || fail "no package was made"

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|')
want=(/usr/bin/tavirel "/usr/share/applications/$id.desktop" "/usr/share/metainfo/$id.metainfo.xml"
      "/usr/share/icons/hicolor/scalable/apps/$id.svg" /usr/share/doc/tavirel/copyright)
for size in "$@"; do want+=("/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for path in "${want[@]}"; do
  grep -qxF "$path" <<<"$contents" || fail "$path is not in the package"
done

depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6quick6 libqt6dbus6 qml6-module-qtquick-controls mpv xdg-utils; do
  grep -q "\b$dep\b" <<<"$depends" || fail "the package does not depend on $dep"
done

# Errors fail; warnings and notes are shown.
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "check_package: $(basename "$deb") holds ${#want[@]} checked files and passes lintian"
