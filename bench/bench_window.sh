#!/usr/bin/env bash
# The desktop program in a real window under Xvfb (a 1366x768 screen, openbox as its window
# manager): the idle home's CPU over 10 s (all threads, from /proc), whether any frame is
# presented while it idles, the time from an input event to its present (the window loop's own
# figures, over a run of clicks), and how long SIGTERM takes to end the program.
#
#   bench/bench_window.sh [BUILD]     BUILD defaults to build-release
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
paseo=$build/app/paseo
for tool in Xvfb openbox xdotool; do
  command -v $tool > /dev/null || { echo "bench_window: no $tool (scripts/setup installs it)"; exit 1; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# An X server on a display number it picks, so parallel runs never meet.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp > /dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$work/display")
openbox > /dev/null 2>&1 &
pids+=($!)
sleep 0.5

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
wait_for_line() {  # FILE TEXT
  for _ in $(seq 600); do grep -q "$2" "$1" 2> /dev/null && return 0; sleep 0.1; done
  echo "bench_window: '$2' never showed in $1"; exit 1
}
start_app() {  # NAME; sets app and log
  log=$work/$1.log
  "$paseo" --data-dir "$work/data" --log "$log" > /dev/null 2>&1 &
  app=$!
  pids+=($app)
  wait_for_line "$log" "Get cateogries exitosamente"
}
loop_line() { grep "window loop:" "$1" | tail -1; }
stop_app() {  # sets exit_ms: the milliseconds from SIGTERM to the exit
  local from to
  from=$(date +%s%N)
  kill -TERM "$app"
  wait "$app" || true
  to=$(date +%s%N)
  exit_ms=$(( (to - from) / 1000000 ))
}

# 1. The idle home: 5 s for its pictures, then 10 s measured.
start_app idle
sleep 5
started=$(awk '{print $22}' "/proc/$app/stat")
now_ticks=$(awk '{print int($1 * '"$ticks"')}' /proc/uptime)
idle_from=$(awk "BEGIN {print ($now_ticks - $started) / $ticks}")
before=$(cpu_ticks "$app")
sleep 10
after=$(cpu_ticks "$app")
stop_app
line=$(loop_line "$log")
last=$(echo "$line" | sed -n 's/.*the last \([0-9.]*\) s after the start.*/\1/p')
echo "machine: $(nproc) processors; display $(xdpyinfo 2> /dev/null | awk '/dimensions/ {print $2}')"
awk "BEGIN {printf \"idle home, 10 s: %.2f%% of a core (all threads)\n\", ($after - $before) * 100 / ($ticks * 10)}"
echo "last present ${last} s after the loop began; the idle 10 s began ${idle_from} s after the process did"
awk "BEGIN {print \"presents while idle: \" (($last + 0) < ($idle_from + 0) ? \"none\" : \"some\")}"
echo "SIGTERM to exit, the idle home: ${exit_ms} ms"

# 2. Clicks: each press darkens what it lands on and each release acts on it.
start_app clicks
sleep 3
read -r wx wy < <(xdotool search --name Paseo getwindowgeometry --shell | awk -F= '/^X=/ {x=$2} /^Y=/ {y=$2} END {print x, y}')
read -r ww wh < <(xdotool search --name Paseo getwindowgeometry --shell | awk -F= '/^WIDTH=/ {w=$2} /^HEIGHT=/ {h=$2} END {print w, h}')
for i in $(seq 10); do
  xdotool mousemove $((wx + ww / 2)) $((wy + wh * (30 + i * 4) / 100)) mousedown 1
  sleep 0.4
  xdotool mouseup 1
  sleep 0.6
done
stop_app
echo "$(loop_line "$log" | sed 's/.*; event/event/') (10 clicks)"
echo "SIGTERM to exit, after a visit of clicks: ${exit_ms} ms"
