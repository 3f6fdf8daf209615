#!/usr/bin/env bash
# Runs `ikbench pipeline` and vipsbench on one TIFF, alternating, and prints each one's median
# wall time and peak resident size and the ratios (kit over libvips).
#   tools/vipsbench/compare.sh BUILD_DIR IN.tif [RUNS]
set -euo pipefail
bin=$1/bin
in=$2
runs=${3:-7}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for ((i = 0; i < runs; i++)); do
  /usr/bin/time -f "kit %e %M" -a -o "$out/times" "$bin/ikbench" pipeline "$in" "$out/kit.tif" 2>/dev/null
  /usr/bin/time -f "vips %e %M" -a -o "$out/times" "$bin/vipsbench" "$in" "$out/vips.tif" 2>/dev/null
done
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
for who in kit vips; do
  grep "^$who " "$out/times" | awk '{print $2}' | median >"$out/$who.wall"
  grep "^$who " "$out/times" | awk '{print $3}' | median >"$out/$who.rss"
done
echo "runs each: $runs (alternating)"
echo "kit : wall $(cat "$out/kit.wall") s, peak $(cat "$out/kit.rss") KB"
echo "vips: wall $(cat "$out/vips.wall") s, peak $(cat "$out/vips.rss") KB"
awk -v a="$(cat "$out/kit.wall")" -v b="$(cat "$out/vips.wall")" 'BEGIN {printf "wall ratio kit/vips: %.2f\n", a / b}'
awk -v a="$(cat "$out/kit.rss")" -v b="$(cat "$out/vips.rss")" 'BEGIN {printf "peak ratio kit/vips: %.2f\n", a / b}'
