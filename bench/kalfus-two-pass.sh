#!/usr/bin/env bash
# Whole-program benchmark of Kalfus (not part of ctest): simulates a long mission (200 Hz IMU,
# GPS, depth, DVL), processes it end to end and reports IMU samples per second and peak
# memory, for the mission and for one half as long, so that memory can be compared; then the
# mission half as long again with an output record at every IMU sample (the intermediate files
# hold one epoch per sample and the merge runs at every one).
#
#   bench/kalfus-two-pass.sh [build folder] [--duration S] [--rate HZ] [--single-pass]
#                            [--no-full-rate]
#
# Defaults: build, 7200 s, 200 Hz, two-pass. BENCH_KEEP=1 keeps the generated files.
set -euo pipefail
build=build
duration=7200
rate=200
mode=two
full_rate=1
while [ $# -gt 0 ]; do
  case "$1" in
    --duration) duration=$2; shift 2 ;;
    --rate) rate=$2; shift 2 ;;
    --single-pass) mode=single; shift ;;
    --no-full-rate) full_rate=0; shift ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
case "$duration" in ''|*[!0-9]*) echo "--duration takes whole seconds" >&2; exit 2 ;; esac
bin="$build/bin"
for program in Kalfus SampleMission; do
  [ -x "$bin/$program" ] || { echo "$bin/$program is missing: build first" >&2; exit 1; }
done
work="$build/bench-kalfus"
mkdir -p "$work"
cleanup() { [ "${BENCH_KEEP:-0}" = 1 ] || rm -rf "$work"; }
trap cleanup EXIT

# Runs Kalfus once; prints "exit wall_s cpu_s peak_kib" and keeps its protocol lines in $3.
measure() {
  python3 - "$1" "$2" "$3" <<'PY'
import resource, subprocess, sys, time
kalfus, parameters, log = sys.argv[1:4]
start = time.monotonic()
with open(log, "wb") as out:
    run = subprocess.run([kalfus, "/remote", parameters], input=b"start\n", stdout=out, stderr=subprocess.STDOUT)
wall = time.monotonic() - start
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(run.returncode, "%.3f" % wall, "%.3f" % (usage.ru_utime + usage.ru_stime), usage.ru_maxrss)
PY
}

# Makes the mission of $1 seconds (output every $2 s, 1 when not given) and measures Kalfus on it.
run_one() {
  local d=$1 interval=${2:-1}
  local folder="$work/mission-$d-$interval"
  local flags=(--duration "$d" --rate "$rate" --output-interval "$interval")
  [ "$mode" = single ] && flags+=(--single-pass)
  "$bin/SampleMission" make "$folder" "${flags[@]}" > "$folder.make.txt"
  local samples code wall cpu peak
  samples=$(sed -n 's/^IMU samples: \([0-9]*\).*/\1/p' "$folder.make.txt")
  read -r code wall cpu peak < <(measure "$bin/Kalfus" "$folder/mission.dat" "$folder.kalfus.txt")
  if [ "$code" -ne 0 ] || ! grep -q "Simulation completed" "$folder.kalfus.txt"; then
    echo "Kalfus failed on the ${d} s mission (exit code $code):" >&2
    grep '^message' "$folder.kalfus.txt" | tail -5 >&2
    exit 1
  fi
  LC_ALL=C awk -v d="$d" -v o="$interval" -v m="$mode" -v n="$samples" -v w="$wall" -v c="$cpu" -v p="$peak" 'BEGIN {
    printf "%-10s %-9s %-8s %12d %9.2f %9.2f %14.0f %14.0f %10.1f\n", d " s", o " s", m, n, w, c, n / w, n / c, p / 1024 }'
  [ "${BENCH_KEEP:-0}" = 1 ] || rm -rf "$folder"
}

echo "Kalfus end to end, ${rate} Hz IMU with GPS, depth and DVL (mission generation not timed)"
printf '%-10s %-9s %-8s %12s %9s %9s %14s %14s %10s\n' mission output mode "IMU samples" "wall s" "CPU s" "samples/s" \
  "samples/CPU s" "peak MiB"
for d in $((duration / 2)) "$duration"; do
  run_one "$d"
done
if [ "$full_rate" = 1 ]; then
  run_one $((duration / 4)) "$(LC_ALL=C awk -v r="$rate" 'BEGIN { printf "%.9g", 1 / r }')"
fi
