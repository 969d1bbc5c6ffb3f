#!/usr/bin/env bash
# Runs every benchmark that was built, then the whole-program benchmarks of Kalfus and Nmea2Velin.
set -euo pipefail
build=${1:-build}
shopt -s nullglob
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] && "$b"
done
bash "$(dirname "$0")/../bench/kalfus-two-pass.sh" "$build"
bash "$(dirname "$0")/../bench/nmea2velin-modes.sh" "$build"
