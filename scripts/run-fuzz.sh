#!/usr/bin/env bash
# Runs every fuzz target for SECONDS seconds each, JOBS at a time, and prints each run's
# figures (executions, coverage). Crashes and hangs are left in <build>/artifacts/<target>/.
# Usage: run-fuzz.sh <build-dir> <seconds per target> <parallel targets>
# FUZZ_RSS_MB sets each run's memory limit (default 2048), FUZZ_TIMEOUT the seconds one input
# may take (default 10; a niced run on a busy machine needs more, or stalls read as hangs).
set -uo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-fuzz}"
seconds="${2:-5}"
jobs="${3:-4}"
rss="${FUZZ_RSS_MB:-2048}"
timeout="${FUZZ_TIMEOUT:-10}"
bash scripts/fuzz-seeds.sh "$build" >/dev/null
mkdir -p "$build/logs"
targets=$(cd "$build/fuzz" && ls fuzz_* | sed 's/^fuzz_//')
run_one() {
  t="$1"
  mkdir -p "$build/corpus/$t" "$build/work/$t" "$build/artifacts/$t"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb="$rss" \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/artifacts/$t/" \
      "$build/work/$t" "$build/corpus/$t" > "$build/logs/$t.log" 2>&1
  echo $? > "$build/logs/$t.rc"
}
export -f run_one
export build seconds rss timeout
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one {}'
status=0
for t in $targets; do
  rc=$(cat "$build/logs/$t.rc")
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$t.log" | grep -o '[0-9]*$')
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$build/logs/$t.log" | tail -1)
  printf '%-16s rc=%s execs=%s %s\n' "$t" "$rc" "${execs:-?}" "${cov:-}"
  if [ "$rc" != 0 ]; then
    status=1
    grep -m5 -E 'ERROR|SUMMARY|runtime error|Test unit written' "$build/logs/$t.log"
  fi
done
exit $status
