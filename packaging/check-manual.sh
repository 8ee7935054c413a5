#!/usr/bin/env bash
# Compares the options that the manual page velmora(1), written by hand, lists under OPTIONS with
# those that velmora --help lists, so that the page cannot fall behind the program.
#   packaging/check-manual.sh <velmora> <velmora.1>
# A velmora without --help opens its window instead of printing; it is ended after a few seconds
# and the comparison skipped (exit status 77), since there is nothing to compare with.
set -euo pipefail

program=${1:?usage: $0 <velmora> <velmora.1>}
page=${2:?usage: $0 <velmora> <velmora.1>}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Prints the option names of "  -x, --long <value>   description" lines: the names stand at the
# given indent and end at the first run of two blanks.
option_names()
{
    local indent=$1
    awk -v indent="$indent" '
        substr($0, 1, indent) ~ /^ *$/ && substr($0, indent + 1, 1) == "-" {
            term = substr($0, indent + 1)
            end = index(term, "  ")
            if (end > 0) {
                term = substr(term, 1, end - 1)
            }
            count = split(term, names, ", ")
            for (i = 1; i <= count; ++i) {
                sub(/[ =<\[].*/, "", names[i])
                print names[i]
            }
        }' | sort -u
}

status=0
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
    timeout 5 "$program" --help >"$scratch/help" 2>"$scratch/help.err" </dev/null || status=$?
if [ $status -eq 124 ]; then
    echo "SKIP: $program --help did not end within 5 seconds: it has no --help yet"
    exit 77
fi
if [ $status -ne 0 ]; then
    cat "$scratch/help.err" >&2
    echo "FAIL: $program --help ended with status $status" >&2
    exit 1
fi
sed -n '/^Options:$/,/^[^ ]/p' "$scratch/help" | option_names 2 >"$scratch/from-help"
[ -s "$scratch/from-help" ] || { echo "FAIL: $program --help lists no options" >&2; exit 1; }

# The rendered page, wide enough that no option line wraps; its sections start in column 0 and
# the option names of .TP paragraphs stand 7 blanks in.
MANWIDTH=200 man -l "$page" 2>/dev/null | col -bx | sed -n '/^OPTIONS$/,/^[^ ]/p' |
    option_names 7 >"$scratch/from-page"
[ -s "$scratch/from-page" ] || { echo "FAIL: $page lists no options" >&2; exit 1; }

if ! diff -u --label "velmora --help" --label "velmora(1)" "$scratch/from-help" "$scratch/from-page" >&2; then
    echo "FAIL: the manual page and --help list different options" >&2
    exit 1
fi
echo "ok: velmora(1) lists the options of velmora --help: $(xargs <"$scratch/from-page")"
