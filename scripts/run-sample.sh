#!/usr/bin/env bash
# Processes the bundled sample mission end to end.
set -euo pipefail
build=${1:-build}
echo "The sample mission run is not wired up yet: it will generate a short simulated mission"
echo "(IMU, GPS, depth and DVL with one GPS outage), process it two-pass with Kalfus and"
echo "print where the output file is with a short summary of it."
