#!/usr/bin/env bash
# Runs every test of a build tree. When some fail, a digest of their failures closes the output
# (the test, the failed check's place, its scoped trace, its first lines), where a log's tail
# shows it; the whole output of each stands above, in ctest's.
set -uo pipefail
build=$1
jobs=$2
ctest --test-dir "$build" --output-on-failure -j "$jobs"
code=$?
[ "$code" -eq 0 ] && exit 0
log="$build/Testing/Temporary/LastTest.log"
if [ -f "$log" ]; then
  echo "== The failures, in short"
  awk '
    / Testing: / { name = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", name); text = ""; failed = 0; last = ""; next }
    /^Output:$/ { output = 1; next }
    /^Test (Failed|Not Run)/ { failed = 1 }
    /time elapsed:/ {
      if (failed && name != "")
        printf "%s", text != "" ? text : name ": ended, no check failed; its last line: " substr(last, 1, 240) "\n"
      name = ""; next
    }
    name == "" { next }
    /^<end of output>$/ { output = 0; next }
    output { last = $0 }
    after > 0 { text = text "    " substr($0, 1, 240) "\n"; after--; next }
    trace { text = text "  trace: " substr($0, 1, 240) "\n"; trace = 0; next }
    /: Failure$/ { text = text name ": " $0 "\n"; after = 4; next }
    /^Google Test trace:/ { trace = 1; next }
    /Subprocess aborted|Exception: |\*\*\*Timeout|ERROR: AddressSanitizer|runtime error:/ {
      text = text name ": " substr($0, 1, 240) "\n"
    }
  ' "$log"
fi
exit "$code"
