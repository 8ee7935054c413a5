#!/usr/bin/env bash
# Renders docs/screenshot.png: the real program under a virtual X server, after a click into the
# 18-colour scale answered with 18. Needs a build (tools/setup.sh run or test) first.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=${1:-$root/build/app/velmora}
output=${2:-$root/docs/screenshot.png}

for tool in Xvfb xdotool import; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is missing: apt-get install xvfb xdotool imagemagick" >&2
        exit 1
    fi
done

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x600x24 -nolisten tcp &
server=$!
trap 'kill "$program_pid" "$server" 2>/dev/null || true' EXIT
export DISPLAY=$display
sleep 1

"$program" &
program_pid=$!
window=$(xdotool search --sync --onlyvisible --name '^Velmora$' | head -n 1)
sleep 0.5

# The picture sits at (8, 32) in the window; (33, 8) of the picture is the top orange band.
xdotool mousemove --window "$window" 41 40 click 1
sleep 0.7
xdotool type --delay 50 18
xdotool key Return
sleep 0.7

mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "wrote $output"
