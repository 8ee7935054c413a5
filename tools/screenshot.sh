#!/usr/bin/env bash
# Renders the screenshots of the README and docs/window.md: the real program under a virtual X
# server. Needs a build (tools/setup.sh run or test) first.
#   tools/screenshot.sh [PROGRAM [OUTPUT]]
#       docs/screenshot.png: a click into the 18-colour scale answered with 18.
#   tools/screenshot.sh --figure [PROGRAM [OUTPUT]]
#       docs/screenshot-figure.png: a matplotlib heat map (tests/heatmap.py, drawn by Debian's
#       python3 with python3-matplotlib) opened with the program, a click at the top of its
#       colour bar answered with 32.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
figure_mode=false
if [ "${1:-}" = --figure ]; then
    figure_mode=true
    shift
fi
program=${1:-$root/build/app/velmora}
if $figure_mode; then
    output=${2:-$root/docs/screenshot-figure.png}
else
    output=${2:-$root/docs/screenshot.png}
fi

for tool in Xvfb xdotool import; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is missing: apt-get install xvfb xdotool imagemagick" >&2
        exit 1
    fi
done

work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x600x24 -nolisten tcp &
server=$!
program_pid=
trap 'kill $program_pid "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display
sleep 1

arguments=()
if $figure_mode; then
    # Debian's own Python, which has python3-matplotlib, whatever python3 comes first in PATH.
    /usr/bin/python3 "$root/tests/heatmap.py" "$work/figure.png" >/dev/null
    arguments=("$work/figure.png")
fi
"$program" "${arguments[@]}" &
program_pid=$!
window=$(xdotool search --sync --onlyvisible --name '^Velmora$' | head -n 1)
sleep 0.5

# The picture sits at (8, 32) in the window. The built-in picture's (33, 8) is the top orange
# band; the heat map's colour bar has its top row at (400..419, 40).
if $figure_mode; then
    click=(418 72)
    count=32
else
    click=(41 40)
    count=18
fi
xdotool mousemove --window "$window" "${click[@]}" click 1
xdotool search --sync --onlyvisible --name '^Anzahl Farben der Skala eingeben$' >/dev/null
sleep 0.3
xdotool type --delay 50 "$count"
xdotool key Return
sleep 1

mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "wrote $output"
