#!/usr/bin/env bash
# Builds the fuzz seed corpora into <build>/corpus/<target>/ from small built-in samples and
# the shared third-party test files: $INERTIAL_TESTDATA, else ../shared/testdata beside the
# checkout (../../shared/testdata for a linked work tree), as the build finds them.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build-fuzz}/corpus"
data="${INERTIAL_TESTDATA:-../shared/testdata}"
[ -n "${INERTIAL_TESTDATA:-}" ] || [ -d "$data" ] || data=../../shared/testdata
[ -d "$data" ] || echo "no shared test data beside the checkout: seeds without it" >&2

seed() { # target name text
  mkdir -p "$out/$1"
  printf '%b' "$3" > "$out/$1/$2"
}

seed word_splitter plain 'run "a b" c\n'
seed word_splitter quoted 'open "C:\\\\dir\\\\x y.velin" -f "" "unterminated'
seed line_assembler lines '\x03first\r\nsecond\nthird\rpartial'
seed ini basic '[General]\nName = "value"  ; comment\n[Other]\nKey=1\n'
seed ini odd '[General\nName\n=\n[]\n'
seed run_record run 'kalfus run 1\nowner 0b6e7c1a-9f7e-4f55-8d2a-1c3b5e7f9a0b 4242 123456\nfile _FW 2e6d697373696f6e5f46572e76656c6f75742e416243643132\nfile result 2e6d697373696f6e2e76656c6f75742e416243643132\nfile _BW 2e\0\0\0'
seed run_record earlier 'result journal 1\nowner 0b6e7c1a-9f7e-4f55-8d2a-1c3b5e7f9a0b 4242 123456\nstate aside moved\nprevious 122491 1700000000123456789 2049 77\nend\n'
seed xml_config basic '<?xml version="1.0"?>\n<configuration><engine rate="20"><name>true</name></engine></configuration>\n'
seed xml_config bad '<configuration><engine rate="x1e999"><name>-2147483649</name>'
seed nmea gga '$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\n$GPZDA,201530.00,04,07,2002,00,00*60\n$GPGST,172814.0,0.006,0.023,0.020,273.6,0.023,0.020,0.031*6A\n'
seed decoded_tavix lines 'IMU___:16\t1.0\t2.0\t+INF\t1.#QNAN0\n IMU2__:16\t1\nFOGACC:0x1F|2:3\n'
# "$body*hh" with the right checksum.
sentence() {
  local body="$1" sum=0 i
  local code
  for ((i = 0; i < ${#body}; i++)); do
    printf -v code '%d' "'${body:i:1}"
    sum=$((sum ^ code))
  done
  printf '$%s*%02X' "$body" "$sum"
}
seed vexa utc '$PTSAG,#00001,123456.789,14,12,2026,7,4530.000,N,00130.500,E,A,100.5,1*00\n$PTSAG,#00002,235959.999,31,12,2026,0,0000.000,S,18000.000,W,F,0.0,2\n'
seed vexa valid "header line\n$(sentence 'PTSAG,#00001,235959.5,14,12,2026,7,4530.000,N,00130.500,E,A,100.5,1,0.0')\n$(sentence 'PTSAG,#00002,000000.25,15,12,2026,3,0000.000,S,17959.999,W,F,0.0,2,1.5')\r\n$(sentence 'PTSAG,#00003,000001.000,15,12,2026,0,8959.999,N,00000.001,E,V,-3,0,0')\n"
seed vexa odd "$(sentence 'PTSAG, #1,120000.1,1,1,1970,65535, 4530.000,N,00130.500, E,,1e3,0,0.0')\n$(sentence 'PTSAX,#00001,123456.789,14,12,2026,7,4530.000,N,00130.500,E,A,100.5,1,0.0')\n"
seed gnss_export comma 'Program:     GrafNav Version 8.10\n2011/03/04,10:00:00.25,1,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9\n'
seed gnss_export tab 'GRAFNAV TO MARVO INS POST-PROCESSED GPS DATA\n2011/03/04\t10:00:00\t-45.5\t2.25\t100.0\t0.1\t0.2\t0.3\t0.04\t2\t-30.5\tx\ty\n'
seed platform_record dated 'PLATFORM ORIENTATION TO MARVO INS EXTERNAL DATA\r\n2024/02/29\t10:00:00.25\t120.5\t-1.25\t3.5\r\n'
seed platform_record relative '12.5\t120.5\t-1.25\t3.5\n'
# INS web-interface exports: the seven header lines the loader requires, then keys.
ins_header='Settings of the INS\n------------------------\nexported 2011-06-28\nVersion Loader DSP 1.2\nVersion Firmware DSP 3.4\nVersion Loader CINT 5.6\nVersion Firmware CINT 7.8\n'
seed ins_web_config export "${ins_header}GPSLVA=[0.1,0.2,0.3]\nGPS2LVA = [1,2,3]\nA=B=C\n=skipped\nno equal sign\nDVLCAL=[0.5,-1.0,2.0,99.5]\nHeaveConf=[3]\nA=again"
seed ins_web_config sensors "${ins_header}DepthLVA=[0,0,-1.5]\nDVLLVA=[1e-3,,2]\nLEMLVA=[]\nLBLLVA=[,]\nUSBL0LVA=[1,2,3,4]\nUSBL1LVA=[-0.0,+2,3]\nUSBL2LVA=[1.#INF,nan,0x10]\nODOLVA=[1,2,3]\nUSBL0Conf=[B1]\nUSBL1Conf=[]\nUSBL2Conf=[a,b]\nODOCAL=[1,x,3,4]\nVAL=[12abc]\nLONG=[2147483648,-2147483648]\n"
seed ins_web_config crlf "$(printf '%b' "${ins_header}GPSLVA=[0.1,0.2,0.3]\nDVLCAL=[0.5,-1.0,2.0,99.5]\n" | sed 's/$/\r/')"
seed parameters_file empty ''
seed value_adaptors number '-12.5e3'
seed value_adaptors coordinate "45°30'15.5\"N"
seed value_adaptors date '2026/12/14 10:59:59.125'
seed value_adaptors span '1 02:03:04.5'
mkdir -p "$out/vexa_file"
cp "$out"/vexa/* "$out/vexa_file/"
if [ -d "$data/nmea" ]; then
  mkdir -p "$out/nmea"
  cp "$data"/nmea/* "$out/nmea/" 2>/dev/null || true
  chmod u+w "$out"/nmea/* 2>/dev/null || true
fi
if [ -x "${1:-build-fuzz}/fuzz/seed_kvf" ]; then
  mkdir -p "$out/kvf"
  ASAN_OPTIONS=detect_leaks=0 "${1:-build-fuzz}/fuzz/seed_kvf" "$out/kvf" || echo "seed_kvf failed" >&2
  mkdir -p "$out/viewing"
  cp "$out"/kvf/* "$out/viewing/" 2>/dev/null || true
fi
if [ -x "${1:-build-fuzz}/fuzz/seed_archive" ]; then
  mkdir -p "$out/archive"
  ASAN_OPTIONS=detect_leaks=0 "${1:-build-fuzz}/fuzz/seed_archive" "$out/archive" || echo "seed_archive failed" >&2
fi
if [ -x "${1:-build-fuzz}/fuzz/seed_project" ]; then
  mkdir -p "$out/project_file"
  ASAN_OPTIONS=detect_leaks=0 "${1:-build-fuzz}/fuzz/seed_project" "$out/project_file" || echo "seed_project failed" >&2
fi
echo "seed corpora in $out"
