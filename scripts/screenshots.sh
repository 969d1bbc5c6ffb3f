#!/usr/bin/env bash
# Screenshots of the real MarvoINS on the sample project, under a virtual X server and driven
# by keys and the mouse: the main window in each colour theme (with the settings dialog in
# the black and silver ones), the File menu, the about box, the new-project wizard, the
# channel chooser of the sample's GPS sensor, the settings dialog in standard and expert
# mode, the Variables tree expanded on a layer and a field dragged onto Instant values, the
# export dialog (KML from the result file), and on a second sample project, processed, holding
# three graphs (a gyro, the GPS mode and the north and east position standard deviations of
# the result) the graph view with the instant values at the mouse's time, then the window
# after that project is processed again (the Output pane, the graphs on the new result), as PNGs
# in <build>/screenshots.
# The program runs from a copy of its executable in a temporary folder with its own
# XDG_CONFIG_HOME, so the user's configuration and recent files stay untouched. Checks on the
# way that File > Exit ends the program with status 0 and writes its configuration file.
# Before that, the widget tests run with INERTIAL_SCREENSHOTS_DIR set and leave their own
# pictures (graph portlets, grid, processing view standard and expert, dialogs and choosers,
# the import dialog of a decoded INS log) in <build>/screenshots/widgets.
set -euo pipefail
build=${1:-build}
bin="$build/bin"
shots="$build/screenshots"
project="$build/sample-mission/mission.vlprj"

for tool in xvfb-run xdotool import; do
  if ! command -v "$tool" > /dev/null; then
    echo "$tool is missing: run scripts/install-deps.sh" >&2
    exit 1
  fi
done
if [ ! -x "$bin/MarvoINS" ] || [ ! -x "$bin/SampleMission" ] || [ ! -x "$bin/Kalfus" ]; then
  echo "$bin/MarvoINS is missing: build first (make build)" >&2
  exit 1
fi
# Made again when the tool is newer than the project it made.
if [ ! -f "$project" ] || [ "$bin/SampleMission" -nt "$project" ]; then
  "$bin/SampleMission" make "$build/sample-mission" > /dev/null
fi
project=$(cd "$(dirname "$project")" && pwd)/$(basename "$project")
graphs="$build/sample-mission-graphs/mission.vlprj"
if [ ! -f "$build/sample-mission-graphs/mission.velout" ] || [ "$bin/SampleMission" -nt "$graphs" ]; then
  # The whole sample: its position standard deviations run from 0.034 to 0.050 m, where labels
  # of two decimals would read alike. Processed, so that the project can hold their graph.
  "$bin/SampleMission" make "$build/sample-mission-graphs" --graphs > /dev/null
  if ! printf 'start\n' | "$bin/Kalfus" /remote "$build/sample-mission-graphs/mission.dat" > /dev/null \
      || [ ! -f "$build/sample-mission-graphs/mission.velout" ]; then
    echo "Kalfus could not process the graphs' sample mission" >&2
    exit 1
  fi
  "$bin/SampleMission" project "$build/sample-mission-graphs/mission.dat" --graphs > /dev/null
fi
graphs=$(cd "$(dirname "$graphs")" && pwd)/$(basename "$graphs")
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A folder of their own: a widget test may name a picture as the program does (about-box).
echo "== Widget tests, their pictures in $shots/widgets"
if ! INERTIAL_SCREENSHOTS_DIR="$shots/widgets" ctest --test-dir "$build/gui" -j3 --output-on-failure \
    > "$work/widget-tests.txt" 2>&1; then
  cat "$work/widget-tests.txt" >&2
  exit 1
fi
tail -n 3 "$work/widget-tests.txt"
cp "$bin/MarvoINS" "$work/MarvoINS"
cp "$bin/Kalfus" "$work/Kalfus" # the engine it starts, beside it
mkdir -p "$work/config"

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
# Runs inside the virtual X server: one MarvoINS per theme.
set -euo pipefail
work=$1 project=$2 shots=$3 graphs=$4
export XDG_CONFIG_HOME="$work/config"
configuration="$work/MarvoINS.conf.xml"
status=0

# Starts MarvoINS on a project (the sample one by default) and waits until its main window is
# shown and the splash gone.
start() {
  "$work/MarvoINS" "${1:-$project}" > "$work/out.txt" 2>&1 &
  pid=$!
  window=""
  for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name "mission.vlprj - MARVO INS" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.2
  done
  if [ -z "$window" ]; then
    echo "the main window did not appear" >&2
    cat "$work/out.txt" >&2
    kill "$pid" 2> /dev/null || true
    exit 1
  fi
  sleep 3 # the splash closes 2 s after the main window appeared
  xdotool windowfocus --sync "$window" > /dev/null 2>&1 || true
  sleep 0.5
}

shoot() { import -window root -crop 1200x800+0+0 "$shots/$1.png"; }

# Waits for the window titled $1 (a regular expression) and saves it as $2.png.
shoot_window() {
  local found=""
  for _ in $(seq 1 25); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$found" ] && break
    sleep 0.2
  done
  if [ -z "$found" ]; then
    echo "the window \"$1\" did not appear" >&2
    status=1
    return
  fi
  sleep 0.5
  import -window "$found" "$shots/$2.png"
}

# Tools > Settings..., scrolled down by $2 pages, saved as $1.png, then closed by Escape.
shoot_settings() {
  xdotool key alt+t
  sleep 0.5
  xdotool key s
  sleep 1
  for _ in $(seq 1 "$2"); do
    xdotool key Next
    sleep 0.1
  done
  shoot_window "^Settings$" "$1"
  xdotool key Escape
  sleep 0.5
  refocus
}

# Without a window manager the main window does not get the keys back when a dialog closes.
refocus() {
  xdotool windowfocus --sync "$window" > /dev/null 2>&1 || true
  sleep 0.3
}

# File > Exit, then the exit status and the configuration file; "discard" answers No to the
# prompt to save a modified project.
quit() {
  xdotool key alt+f
  sleep 0.5
  xdotool key x
  if [ "${1:-}" = discard ]; then
    sleep 1
    xdotool key n
  fi
  local code=0
  wait "$pid" || code=$?
  if [ "$code" -ne 0 ]; then
    echo "MarvoINS ended with status $code" >&2
    tail -40 "$work/out.txt" >&2
    status=1
  fi
  if [ ! -s "$configuration" ]; then
    echo "MarvoINS wrote no configuration file" >&2
    status=1
  fi
}

# First run without a configuration: defaults (blue theme); menus and about box.
start
shoot main-window
xdotool key alt+f
sleep 0.7
shoot menu-file
xdotool key Escape
sleep 0.3
xdotool key alt+f
sleep 0.3
xdotool key Left   # from File to "?"
sleep 0.5
xdotool key a
sleep 1
about=$(xdotool search --onlyvisible --name "^About\.\.\.$" | head -1 || true)
if [ -n "$about" ]; then
  import -window "$about" "$shots/about-box.png"
else
  echo "the about box did not appear" >&2
  status=1
fi
xdotool key Return
sleep 0.5
shoot_settings settings-standard 0
# File > New last: Cancel leaves an empty document.
xdotool key ctrl+n
sleep 1
shoot_window "^Create a new project$" new-project-wizard
xdotool key Escape
sleep 0.5
refocus
quit

# The sample's Gps sensor: its Channel row's "..." opens the channel chooser on the sample's
# own channels. Escape leaves the project unchanged.
start
xdotool mousemove 26 562 click 1  # the expand box of "Gps" under Sensors
sleep 0.5
xdotool mousemove 245 602 click 1 # selects "Channel"
sleep 0.4
xdotool click 1                   # and edits it
sleep 0.5
xdotool mousemove 297 602 click 1 # its "...", left of the scroll bar the rows now need
shoot_window "^Select a data file channel$" sample-channel-chooser
xdotool key Escape
sleep 0.5
refocus
quit

# The Variables tree expanded on the GPS layer, and its latitude dragged onto Instant values
# (its value waits for the graph cursor's instant). The project is left unsaved.
start
xdotool mousemove 1012 117 click 1
sleep 0.3
xdotool key Right
sleep 0.5
shoot variables-expanded
xdotool mousemove 1030 135 mousedown 1
sleep 0.2
for y in 240 280 340 420 500 540; do
  xdotool mousemove 1060 "$y"
  sleep 0.1
done
xdotool mouseup 1
sleep 0.5
shoot data-panes
xdotool mousemove 600 300
quit discard

for theme in standard black silver; do
  sed -i "s|<appearance>[a-zA-Z]*</appearance>|<appearance>$theme</appearance>|" "$configuration"
  start
  shoot "theme-$theme"
  # A dialog's grid in the theme as well.
  if [ "$theme" != standard ]; then
    shoot_settings "settings-$theme" 0
  fi
  quit
done

# Expert mode: the settings dialog ends with the tools' programs. Then the export dialog over
# the project, its settings on KML from the result file; Esc closes it while idle.
sed -i "s|<expertMode>[a-z]*</expertMode>|<expertMode>true</expertMode>|" "$configuration"
sed -i "s|<idxSource>[0-9]*</idxSource>|<idxSource>1</idxSource>|; s|<idxFormat>[0-9]*</idxFormat>|<idxFormat>1</idxFormat>|" \
  "$configuration"
start
shoot_settings settings-expert 8
xdotool key alt+t
sleep 0.5
xdotool key e
shoot_window "^Export data$" export-dialog-kml-result
xdotool key Escape
sleep 0.5
refocus
quit

# The graph view with its three graphs, the mouse over the first: the time cursor, the instant
# values and their echo on the curve.
sed -i "s|<appearance>[a-zA-Z]*</appearance>|<appearance>blue</appearance>|" "$configuration"
start "$graphs"
sleep 2 # the data of the graphs and the analyzers' channels
xdotool mousemove --window "$window" 680 150
sleep 0.3
xdotool mousemove --window "$window" 700 150
sleep 2
shoot graph-view
# Process, from the processing view's button: the engine's lines in the Output pane, and the
# graphs on the new result once it is in place.
xdotool mousemove --window "$window" 160 629 click 1
for _ in $(seq 1 25); do
  pgrep -f "^$work/Kalfus " > /dev/null && break
  sleep 0.2
done
for _ in $(seq 1 300); do
  pgrep -f "^$work/Kalfus " > /dev/null || break
  sleep 0.2
done
sleep 3 # the run's end seen, the new result read
shoot output-after-run
quit
exit $status
DRIVE
chmod +x "$work/drive.sh"

echo "== Screenshots of MarvoINS on $project"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/drive.sh" "$work" "$project" "$shots" "$graphs"
ls "$shots"/*.png "$shots"/widgets/*.png
