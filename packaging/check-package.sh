#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree, unpacks it into a scratch root and
# checks that what a user would get works: the declared dependencies, the installed files, the
# menu entry and its picture types, the software centre's AppStream data, the manual pages, the
# version in every place that names it, Debian's own package check (lintian, no errors and no
# warnings), and that the programs start from where the package puts them.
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
for package in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins qt6-translations-l10n \
    libtesseract5 tesseract-ocr-eng; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

# Everything lands in the places a desktop looks, and nothing else is shipped.
while read -r path; do
    case "$path" in
        ./ | ./usr/ | ./usr/bin/* | ./usr/share/ | ./usr/share/applications/* | ./usr/share/icons/*) ;;
        ./usr/share/bash-completion/* | ./usr/share/doc/* | ./usr/share/man/* | ./usr/share/metainfo/*) ;;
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
usr/share/applications/io.github.velmora.Velmora.desktop text
usr/share/metainfo/io.github.velmora.Velmora.metainfo.xml XML
usr/share/bash-completion/completions/velmora-sample text
usr/share/doc/velmora/copyright text
usr/share/doc/velmora/changelog.gz gzip compressed data, max compression
usr/share/man/man1/velmora.1.gz gzip compressed data, max compression
usr/share/man/man1/velmora-sample.1.gz gzip compressed data, max compression
usr/share/icons/hicolor/16x16/apps/velmora.png PNG image data, 16 x 16
usr/share/icons/hicolor/32x32/apps/velmora.png PNG image data, 32 x 32
usr/share/icons/hicolor/48x48/apps/velmora.png PNG image data, 48 x 48
usr/share/icons/hicolor/scalable/apps/velmora.svg SVG
END

entry=$root/usr/share/applications/io.github.velmora.Velmora.desktop
desktop-file-validate --no-hints "$entry" >"$scratch/validate.log" 2>&1 || true
[ ! -s "$scratch/validate.log" ] || { cat "$scratch/validate.log" >&2; fail "the menu entry does not validate"; }

# A file manager's "Open with": the desktop's cache of types and programs, built the way the
# installed system builds it, names the entry for pictures.
update-desktop-database "$root/usr/share/applications"
grep -q '^image/png=.*io\.github\.velmora\.Velmora\.desktop' "$root/usr/share/applications/mimeinfo.cache" ||
    fail "the desktop's type cache does not offer the entry for PNG pictures"
rm "$root/usr/share/applications/mimeinfo.cache"

# The software centres' data: no errors, and no warnings either (no network: the project's
# addresses are not fetched).
appstreamcli validate-tree --no-net "$root" >"$scratch/appstream.log" 2>&1 ||
    { cat "$scratch/appstream.log" >&2; fail "the AppStream data does not validate"; }
metainfo=$root/usr/share/metainfo/io.github.velmora.Velmora.metainfo.xml
grep -q '<launchable type="desktop-id">io.github.velmora.Velmora.desktop</launchable>' "$metainfo" ||
    fail "the AppStream data does not launch the menu entry"

# One version everywhere: the package, its changelog, the AppStream releases and both manuals.
changelog_version=$(zcat "$root/usr/share/doc/velmora/changelog.gz" | dpkg-parsechangelog -l- -S Version)
[ "$changelog_version" = "$version" ] || fail "the changelog's last entry is $changelog_version, not $version"
release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[ "$release" = "$version" ] || fail "the AppStream data's newest release is $release, not $version"

# Both manual pages render without a warning of the formatter and name their program.
for name in velmora velmora-sample; do
    page=$root/usr/share/man/man1/$name.1.gz
    MANWIDTH=120 man --warnings -l "$page" >"$scratch/$name.txt" 2>"$scratch/$name.err" ||
        fail "man -l cannot render $name(1)"
    [ ! -s "$scratch/$name.err" ] || { cat "$scratch/$name.err" >&2; fail "$name(1) renders with warnings"; }
    grep -Eq "^       $name +- " "$scratch/$name.txt" || fail "$name(1) has no NAME line for $name"
    grep -q "^SYNOPSIS" "$scratch/$name.txt" || fail "$name(1) has no SYNOPSIS"
    zcat "$page" | grep -q "$version" || fail "$name(1) does not name version $version"
done
# velmora-sample(1) is made from the help; every long option of the help is on the page.
while read -r option; do
    grep -q -- "$option" "$scratch/velmora-sample.txt" || fail "velmora-sample(1) lacks $option of its --help"
done < <("$root/usr/bin/velmora-sample" --help | grep -oE '^  (-[[:alnum:]], )?--[[:alnum:]-]+' | grep -oE -- '--[[:alnum:]-]+')
bash -n "$root/usr/share/bash-completion/completions/velmora-sample" || fail "the completion is no bash script"

# Debian's own check of the package: no errors and no warnings. Infos and pedantic tags are shown
# but allowed.
command -v lintian >/dev/null || fail "lintian is not installed"
lintian --pedantic --info --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log" >&2; fail "lintian reports errors or warnings"; }
grep -v 'running with root privileges' "$scratch/lintian.log" | sed 's/^/lintian: /' || true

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

# Start the window program the way the menu does (the file field code left out) and the way a
# file manager opens a picture with it. It has no command line to ask it to quit, so it passes
# when it is still running, in its event loop, when the timeout ends it.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
read -ra command <<<"$exec_line"
[ "$(command -v "${command[0]}")" = "$root/usr/bin/velmora" ] ||
    fail "Exec=$exec_line does not start the packaged program"
[ "${command[*]:1}" = "%f" ] || fail "Exec=$exec_line does not take the file to open"
picture=$scratch/picture.bmp
velmora-sample --export-picture "$picture" || fail "velmora-sample could not write a picture"
for file in "" "$picture"; do
    status=0
    (cd "$scratch" && timeout 3 "${command[0]}" ${file:+"$file"}) >"$scratch/run.log" 2>&1 || status=$?
    [ $status -eq 124 ] ||
        { cat "$scratch/run.log" >&2; fail "Exec=$exec_line ${file:+with $file }ended with status $status"; }
done

echo "ok: $(basename "$deb") (Depends: $depends)"
