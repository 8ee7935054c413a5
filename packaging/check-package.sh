#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree, unpacks it into a scratch root and
# checks that what a user would get works: the declared dependencies, the installed files, the
# menu entry, and that the programs start from where the package puts them.
#   packaging/check-package.sh <build directory>
set -euo pipefail

build=$(cd "${1:?usage: $0 <build directory>}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }

debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package, got: ${debs[*]}"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
expected_name="velmora_${version}_$(dpkg --print-architecture).deb"
[ "$(basename "$deb")" = "$expected_name" ] || fail "package is named $(basename "$deb"), not $expected_name"

for field in Maintainer Description Section; do
    [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "the package has no $field"
done
# The Qt libraries come from the library scan; the rest is loaded at run time and must be named.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins qt6-translations-l10n; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

# Everything lands in the places a desktop looks, and nothing else is shipped.
while read -r path; do
    case "$path" in
        ./ | ./usr/ | ./usr/bin/* | ./usr/share/ | ./usr/share/applications/* | ./usr/share/icons/*) ;;
        *) fail "unexpected file in the package: $path" ;;
    esac
done < <(dpkg-deb -c "$deb" | awk '{ print $6 }')

root=$scratch/root
dpkg -x "$deb" "$root"
while read -r file kind; do
    [ -f "$root/$file" ] || fail "missing $file"
    file -b "$root/$file" | grep -q "$kind" || fail "$file is not $kind: $(file -b "$root/$file")"
done <<'END'
usr/bin/velmora ELF
usr/share/applications/velmora.desktop text
usr/share/icons/hicolor/16x16/apps/velmora.png PNG image data, 16 x 16
usr/share/icons/hicolor/32x32/apps/velmora.png PNG image data, 32 x 32
usr/share/icons/hicolor/48x48/apps/velmora.png PNG image data, 48 x 48
usr/share/icons/hicolor/scalable/apps/velmora.svg SVG
END

entry=$root/usr/share/applications/velmora.desktop
desktop-file-validate --no-hints "$entry" >"$scratch/validate.log" 2>&1 || true
[ ! -s "$scratch/validate.log" ] || { cat "$scratch/validate.log" >&2; fail "the menu entry does not validate"; }

export QT_QPA_PLATFORM=offscreen
export PATH="$root/usr/bin:$PATH"

# The command-line sampler shares the window program's built-in picture; its reading proves the
# picture is inside the installed program and not looked up in the source or build tree.
if [ -x "$root/usr/bin/velmora-sample" ]; then
    values=$(cd "$scratch" && velmora-sample 33 8 18) || fail "velmora-sample failed"
    numbers=()
    read -ra numbers -d '' <<<"$values" || true
    if [ ${#numbers[@]} -ne 18 ] || [ "${numbers[0]}" != 78846 ]; then
        fail "velmora-sample 33 8 18 printed: $values"
    fi
fi

# Start the window program the way the menu does. It has no command line to ask it to quit, so it
# passes when it is still running, in its event loop, when the timeout ends it.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
read -ra command <<<"$exec_line"
[ "$(command -v "${command[0]}")" = "$root/usr/bin/velmora" ] ||
    fail "Exec=$exec_line does not start the packaged program"
status=0
(cd "$scratch" && timeout 3 "${command[@]}") >"$scratch/run.log" 2>&1 || status=$?
[ $status -eq 124 ] || { cat "$scratch/run.log" >&2; fail "Exec=$exec_line ended with status $status"; }

echo "ok: $(basename "$deb") (Depends: $depends)"
