#!/usr/bin/env bash
# Runs every benchmark that was built, then the whole-program benchmark of Kalfus.
set -euo pipefail
build=${1:-build}
shopt -s nullglob
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] && "$b"
done
bash "$(dirname "$0")/../bench/kalfus-two-pass.sh" "$build"
