#!/usr/bin/env bash
# Resident memory over a long loop of the same visit: the home, a category's place list, a
# gold card's details and back, ROUNDS times (default 100, about ten minutes of the app's
# time), headless as fast as the frames go. Prints the resident size after the first round,
# at the end, and the growth between them.
#
#   bench/bench_memory_loop.sh [BUILD] [ROUNDS]     BUILD defaults to build-release
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
rounds=${2:-100}
work=$(mktemp -d)
trap 'kill $app 2> /dev/null || true; rm -rf "$work"' EXIT
{
  echo "wait-for MenuPrincipal 20"
  echo "seconds 3"
  for _ in $(seq "$rounds"); do
    cat << 'ROUND'
tap-text Hotels
wait-for DetallesCategoria 5
seconds 2
tap Canvas/DetallesCategoria/Scroll/Content/Cards/GoldCard
wait-for DetallesBasic 5
seconds 2
tap Canvas/DetallesBasic/TitleBar/Back
wait-for DetallesCategoria 5
seconds 1
tap Canvas/DetallesCategoria/TitleBar/Back
wait-for MenuPrincipal 5
seconds 1
ROUND
  done
  echo "quit"
} > "$work/loop.paseo"
"$build/app/paseo" --headless --script "$work/loop.paseo" --data-dir "$work/data" \
  --log "$work/run.log" > "$work/out.txt" 2>&1 &
app=$!
rss() { awk '/^VmRSS/ {print $2}' "/proc/$app/status" 2> /dev/null || echo 0; }
lists() { grep -c "GETPLACESBYCATEGORY" "$work/run.log" 2> /dev/null || true; }
first=0
last=0
while kill -0 "$app" 2> /dev/null; do
  n=$(lists)
  now=$(rss)
  [ "$now" -gt 0 ] && last=$now
  if [ "$first" -eq 0 ] && [ "${n:-0}" -ge 2 ]; then first=$now; fi
  sleep 0.2
done
wait "$app" || { echo "bench_memory_loop: the loop failed"; cat "$work/out.txt"; exit 1; }
echo "rounds: $rounds ($(lists) place lists asked)"
awk "BEGIN {printf \"resident after round 1: %.1f MB; near the end: %.1f MB; growth %.1f%%\n\", $first / 1024, $last / 1024, ($last - $first) * 100 / $first}"
