#!/usr/bin/env bash
# Processes the sample mission end to end: simulates it (IMU, GPS with one outage, depth,
# DVL), runs Kalfus on it and prints where the output file is with a summary of it. The
# mission's project file for MarvoINS is left beside it.
# SAMPLE_MODE=single processes it single-pass instead of two-pass.
set -euo pipefail
build=${1:-build}
mode=${SAMPLE_MODE:-two}
bin="$build/bin"
folder="$build/sample-mission"

case "$mode" in
  two) make_flags=() ;;
  single) make_flags=(--single-pass) ;;
  *) echo "SAMPLE_MODE must be 'two' or 'single', not '$mode'" >&2; exit 2 ;;
esac
for program in Kalfus SampleMission; do
  if [ ! -x "$bin/$program" ]; then
    echo "$bin/$program is missing: build first (make build)" >&2
    exit 1
  fi
done

echo "== Simulating the sample mission in $folder"
"$bin/SampleMission" make "$folder" "${make_flags[@]}"
parameters="$folder/mission.dat"
output="$folder/mission.velout"
truth="$folder/mission-truth.txt"
rm -f "$output"

echo "== Processing it with Kalfus ($mode-pass)"
# Kalfus speaks a line protocol: "progress <percent>" and "message <level> <code> <text>".
show_progress() {
  local line shown=0 ended=0
  while IFS= read -r line; do
    case "$line" in
      progress\ *)
        [ "$ended" -eq 1 ] && continue
        local percent=${line#progress }
        printf '\r  %3s %%' "${percent%%.*}"
        shown=1
        ;;
      message\ *)
        [ "$shown" -eq 1 ] && printf '\n'
        shown=0
        local rest=${line#message }
        local level=${rest%% *}
        rest=${rest#* }
        rest=${rest#* }
        rest=${rest#\"}
        rest=${rest%\"}
        case "$rest" in "Simulation completed"*|"Simulation aborted"*) ended=1 ;; esac
        case "$level" in
          0) echo "  $rest" ;;
          1) echo "  warning: $rest" ;;
          *) echo "  error: $rest" ;;
        esac
        ;;
      *) [ -n "$line" ] && echo "  $line" ;;
    esac
  done
  [ "$shown" -eq 1 ] && printf '\n'
  return 0
}
set +e
printf 'start\n' | "$bin/Kalfus" /remote "$parameters" | show_progress
status=${PIPESTATUS[1]}
set -e
if [ "$status" -ne 0 ] || [ ! -f "$output" ]; then
  echo "Kalfus failed (exit code $status)" >&2
  exit 1
fi

echo "== Output file: $(cd "$(dirname "$output")" && pwd)/$(basename "$output")"
"$bin/SampleMission" summary "$output" "$truth"
echo "== Project file for MarvoINS: $(cd "$folder" && pwd)/mission.vlprj"
