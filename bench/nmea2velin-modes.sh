#!/usr/bin/env bash
# Whole-program benchmark of Nmea2Velin (not part of ctest): concatenates the shared real
# receiver logs into one large log (200 MB by default), converts it in the default (console)
# mode, its console text read through a pipe as a terminal or a parent would, and with
# "/remote", and prints the throughput of each in MB/s.
#
#   bench/nmea2velin-modes.sh [build folder] [--megabytes N]
#
# The logs come from $INERTIAL_TESTDATA/nmea (default: ../shared/testdata beside the checkout,
# or two levels up from a linked work tree, as the build finds it).
set -euo pipefail
build=build
megabytes=200
while [ $# -gt 0 ]; do
  case "$1" in
    --megabytes) megabytes=$2; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
case "$megabytes" in ''|*[!0-9]*) echo "--megabytes takes a whole number" >&2; exit 2 ;; esac
program="$build/bin/Nmea2Velin"
[ -x "$program" ] || { echo "$program is missing: build first" >&2; exit 1; }
repo=$(cd "$(dirname "$0")/.." && pwd)
data="$repo/../shared/testdata"
[ -d "$data" ] || data="$repo/../../shared/testdata"
logs="${INERTIAL_TESTDATA:-$data}/nmea"
compgen -G "$logs/*.log" > /dev/null || { echo "no receiver logs in $logs: set INERTIAL_TESTDATA" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
target=$((megabytes * 1000000))
cat "$logs"/*.log > "$work/once.log"
: > "$work/big.log"
while [ "$(stat -c %s "$work/big.log")" -lt "$target" ]; do
  cat "$work/once.log" >> "$work/big.log"
done
size=$(stat -c %s "$work/big.log")

# Prints "seconds exit" of one conversion; $1 is "remote" or "console".
run() {
  local start end code=0
  rm -f "$work/out.velin"
  start=$(date +%s.%N)
  if [ "$1" = remote ]; then
    "$program" /remote "$work/big.log" "$work/out.velin" < /dev/null | cat > /dev/null || code=$?
  else
    "$program" "$work/big.log" "$work/out.velin" < /dev/null | cat > /dev/null || code=$?
  fi
  end=$(date +%s.%N)
  echo "$start $end $code"
}

printf 'Nmea2Velin on %d MB of real receiver logs\n' $((size / 1000000))
for mode in console remote; do
  best=""
  for _ in 1 2 3; do
    read -r start end code < <(run "$mode")
    [ "$code" = 0 ] || { echo "$mode: Nmea2Velin failed (exit $code)" >&2; exit 1; }
    best=$(python3 -c "import sys; t=float(sys.argv[2])-float(sys.argv[1]); b=sys.argv[3]; print(min(t, float(b)) if b else t)" "$start" "$end" "$best")
  done
  python3 -c "import sys; s=int(sys.argv[2]); t=float(sys.argv[3]); print(f'  {sys.argv[1]:8s} {t:7.3f} s  {s/t/1e6:8.1f} MB/s (best of 3)')" "$mode" "$size" "$best"
done
