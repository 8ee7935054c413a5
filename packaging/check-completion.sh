#!/usr/bin/env bash
# Loads velmora-sample's bash completion the way bash-completion does and completes command lines
# with it against a built velmora-sample: options, the output formats (which must be exactly the
# formats the program accepts), and file names for the options that take a file.
#   packaging/check-completion.sh <velmora-sample> <completion file>
set -euo pipefail

program=$(realpath "${1:?usage: $0 <velmora-sample> <completion file>}")
completion=$(realpath "${2:?usage: $0 <velmora-sample> <completion file>}")
library=/usr/share/bash-completion/bash_completion
if [ ! -f "$library" ]; then
    echo "SKIP: bash-completion is not installed ($library)"
    exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/figure.png" "$scratch/figure-2.jpg" "$scratch/notes.txt"
mkdir "$scratch/figures"

# The formats the program itself accepts: the words of its answer to an unknown format that it
# takes as a format (N = 0 reads nothing, so each try is quick).
accepted=()
message=$("$program" --format no-such-format 0 0 0 2>&1 >/dev/null || true)
for word in $(tr -c 'a-z0-9_-' ' ' <<<"$message"); do
    if "$program" --format "$word" 0 0 0 >/dev/null 2>&1; then
        accepted+=("$word")
    fi
done
[ ${#accepted[@]} -ge 2 ] || { echo "FAIL: no formats found in: $message" >&2; exit 1; }
formats=$(printf '%s\n' "${accepted[@]}" | sort -u | xargs)

# bash-completion is written for an interactive shell; its helpers read these.
set +euo pipefail
shopt -s extglob progcomp
# shellcheck source=/dev/null
source "$library"
# shellcheck source=/dev/null
source "$completion"

# Completes LINE (the cursor at its end) as readline would hand it over: words split at blanks,
# with "=" a word of its own. Prints the candidates sorted, on one line.
complete_line()
{
    local line=$1 word
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMP_WORDS=()
    for word in $line; do
        while [[ $word == *=* ]]; do
            [ -n "${word%%=*}" ] && COMP_WORDS+=("${word%%=*}")
            COMP_WORDS+=("=")
            word=${word#*=}
        done
        [ -n "$word" ] && COMP_WORDS+=("$word")
    done
    [[ $line == *[\ =] ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    local function
    function=$(complete -p velmora-sample | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
    "$function" "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | xargs
}

failures=0
while IFS='|' read -r name line expected; do
    expected=${expected//@formats@/$formats}
    expected=${expected//@dir@/$scratch}
    actual=$(complete_line "$program ${line//@dir@/$scratch}")
    if [ "$actual" != "$expected" ]; then
        echo "FAIL: $name: '$line' completes to '$actual', expected '$expected'" >&2
        failures=$((failures + 1))
    fi
done <<'END'
a long option from its start|--pic|--picture
the option that exports|--export|--export-picture
every format after --format|--format |@formats@
every format after --format=|--format=|@formats@
one format from its start|--format=g|gpl
a format after other arguments|--picture @dir@/figure.png 33 8 18 --format js|json
files and folders after --picture|--picture @dir@/fig|@dir@/figure-2.jpg @dir@/figure.png @dir@/figures
files after --picture=|--picture=@dir@/no|@dir@/notes.txt
files after --export-picture|--export-picture @dir@/n|@dir@/notes.txt
nothing for the numbers|33 8 |
nothing for an unknown option's value|--no-such-option |
auto in place of X Y|a|auto
auto after the picture|--picture @dir@/figure.png |auto
nothing after auto|auto |
nothing after X|33 |
nothing for a value of --to|--to 5 |
auto after --bar|--bar |auto
auto after --bar=|--bar=|auto
the new options|--find|--find-bar
--linear beside --log|--li|--linear
text and json after --find-bar|--find-bar --format |json text
the option that draws what was read|--find-bar --over|--overlay
files after --overlay|--find-bar --overlay @dir@/n|@dir@/notes.txt
csv, json and table after --bar auto|--bar auto --format |csv json table
arguments after --bar auto|--bar auto |
END

[ $failures -eq 0 ] || exit 1
echo "ok: velmora-sample completes its options, files and formats ($formats)"
