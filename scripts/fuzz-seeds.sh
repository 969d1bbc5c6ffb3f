#!/usr/bin/env bash
# Builds the fuzz seed corpora into <build>/corpus/<target>/ from small built-in samples and
# the shared third-party test files (../shared/testdata, or $INERTIAL_TESTDATA).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build-fuzz}/corpus"
data="${INERTIAL_TESTDATA:-../shared/testdata}"
[ -d "$data" ] || data=/work/shared/testdata

seed() { # target name text
  mkdir -p "$out/$1"
  printf '%b' "$3" > "$out/$1/$2"
}

seed word_splitter plain 'run "a b" c\n'
seed word_splitter quoted 'open "C:\\\\dir\\\\x y.velin" -f "" "unterminated'
seed line_assembler lines '\x03first\r\nsecond\nthird\rpartial'
seed ini basic '[General]\nName = "value"  ; comment\n[Other]\nKey=1\n'
seed ini odd '[General\nName\n=\n[]\n'
seed xml_config basic '<?xml version="1.0"?>\n<configuration><engine rate="20"><name>true</name></engine></configuration>\n'
seed xml_config bad '<configuration><engine rate="x1e999"><name>-2147483649</name>'
seed nmea gga '$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\n$GPZDA,201530.00,04,07,2002,00,00*60\n$GPGST,172814.0,0.006,0.023,0.020,273.6,0.023,0.020,0.031*6A\n'
seed decoded_tavix lines 'IMU___:16\t1.0\t2.0\t+INF\t1.#QNAN0\n IMU2__:16\t1\nFOGACC:0x1F|2:3\n'
if [ -d "$data/nmea" ]; then
  mkdir -p "$out/nmea"
  cp "$data"/nmea/* "$out/nmea/" 2>/dev/null || true
  chmod u+w "$out"/nmea/* 2>/dev/null || true
fi
echo "seed corpora in $out"
