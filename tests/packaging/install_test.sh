#!/usr/bin/env bash
# Installs a build tree into a private DESTDIR, as a package build does, and checks what a
# desktop needs of it: exactly the expected files, the program, the entry, the metainfo and
# every icon named by the application id, and the desktop's own validators on the result.
# Usage: install_test.sh BUILD_TREE APP_ID DEBIAN_CHANGELOG
set -uo pipefail
tree=$1 id=$2 changelog=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
# The validators keep nothing of the user's.
export HOME=$work/home XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

output=$(DESTDIR=$root cmake --install "$tree" --prefix /usr 2>&1) || {
    printf '%s\n' "$output"
    exit 1
}

sizes=(16 22 24 32 48 64 128 256)
desktop=usr/share/applications/$id.desktop
metainfo=usr/share/metainfo/$id.metainfo.xml
expected=(usr/bin/picolam "$desktop" "$metainfo" usr/share/man/man1/picolam.1
    "usr/share/icons/hicolor/scalable/apps/$id.svg")
for size in "${sizes[@]}"; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done

# Nothing missing and nothing stray (a test program, an old pixmap).
installed=$(cd "$root" && find . ! -type d | sed 's|^\./||' | sort)
diff <(printf '%s\n' "${expected[@]}" | sort) - <<<"$installed" ||
    fail "installed files differ from the expected list (< expected, > installed)"

[ -x "$root/usr/bin/picolam" ] || fail "usr/bin/picolam is not executable"

# Each PNG is a PNG of its folder's size: width and height are the IHDR's first two words.
for size in "${sizes[@]}"; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$png" ] || continue
    header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
    [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "$size: not a PNG"
    read -r width height <<<"$((16#${header:32:8})) $((16#${header:40:8}))"
    [ "$width $height" = "$size $size" ] || fail "$size: the PNG is $width x $height"
done

# One id for entry, icon, metainfo and its launchable; the newest release is the package's version.
grep -qx "Icon=$id" "$root/$desktop" || fail "the desktop entry's icon is not $id"
grep -qx "Exec=picolam" "$root/$desktop" || fail "the desktop entry does not start picolam"
grep -q "<id>$id</id>" "$root/$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$root/$metainfo" ||
    fail "the metainfo does not launch $id.desktop"
version=$(sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$changelog")
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$root/$metainfo" | head -n 1)
[ "$release" = "$version" ] || fail "the metainfo's newest release $release is not the package's $version"

# The validators pass without a single remark, pedantic hints included.
validate() {
    output=$("$@" 2>&1)
    local status=$?
    if [ $status -ne 0 ] || { [ -n "$output" ] && grep -qv '^✔ Validation was successful\.$' <<<"$output"; }; then
        printf '%s\n' "$output"
        fail "$* (exit $status)"
    fi
}
validate desktop-file-validate "$root/$desktop"
validate appstreamcli validate --pedantic "$root/$metainfo"
validate appstreamcli validate-tree --pedantic "$root"

exit $failed
