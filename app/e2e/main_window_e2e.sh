#!/usr/bin/env bash
# The program as a user meets it, on an X server with a window manager:
# started over a folder tree, a query typed with xdotool fills the live list,
# F3, Ctrl+A and Ctrl+C put exactly the files on the clipboard that find
# selects; a refused query is reported once and the next one searches; the
# window comes back where it was closed at 150 %; closing during a search
# ends the program; a second start hands its command line over and ends; a
# file URL with a blank searches its folder, one naming nothing says so; an
# NTFS image is searched as ntfsls lists it; each ribbon tab is pictured and
# Start runs from the ribbon; with a tray host closing hides to the tray, a
# click on the icon and the double-Ctrl hotkey bring the window back; /TRAY
# starts in the tray (minimised without a tray host), /MINIMIZED iconic,
# --help lists the switches; /clipboard /close leaves the rows on the
# clipboard after the window has gone; commands on a selected row with a
# hostile name copy and open exactly its path; a folder is never pasted into
# itself and a missing opener is reported; one folder is one location, a
# quoted name keeps its ";", a path typed into the location popup is searched;
# an opener that fails after it started is reported; a double click opens and
# renames nothing, F2 keeps the bytes of a name that is not UTF-8, a column
# the user widens keeps its width after a restart and the folder path fills;
# Rescan fills a folder again, a password in an smb:// location is neither
# logged nor stored, and a WebDAV address is searched on its server; Ctrl+V
# in the list pastes, a paste or delete that leaves items names them, a
# paste waiting on a FIFO leaves the window searching; the location popup's
# "Copy list to clipboard" copies a header line and one line per location; a
# PFX file given at the start with a wrong password is reported by name and
# the start goes on, with the right one it lands in the program's
# certificate store.
# Run under xvfb-run; the program's path is the argument.
set -uo pipefail
program="$1"
work="$(mktemp -d)"
# Pictures go beside the program, inside the build folder.
shots="${TOLVANE_SCREENSHOTS:-$(dirname "$program")/screenshots}"
mkdir -p "$shots"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=disabled:
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
failures=0
pid=""

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
# A program that did not end cleanly says why in its error output.
closing_failed() { fail "closing ended with $1: $(tail -c 4000 "$work/stderr")"; }
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  [[ -n ${wm:-} ]] && kill "$wm" 2>/dev/null
  # E2E_KEEP=1 keeps the logs and the tree for a look after a failure.
  [[ -n ${E2E_KEEP:-} ]] && echo "kept: $work" || rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds="$1"
  shift
  for ((i = 0; i < seconds * 10; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Starts the program with a debug log and waits for its main window.
start() {
  log="$1"
  shift
  "$program" "$@" /DEBUGLOG "$log" >"$work/stdout" 2>"$work/stderr" &
  pid=$!
  wid=""
  wait_for 60 find_main_window || { fail "no main window: $(cat "$work/stderr")"; return 1; }
}
# The caption names the hotkey and, with a debug log, says so; the program's
# messages carry its bare name.
find_main_window() {
  wid="$(xdotool search --onlyvisible --name '^Tolvane   -   .* - DEBUG MODE$' 2>/dev/null | head -n 1)"
  [[ -n $wid ]]
}
# Waits for the program to end by itself; its exit code.
wait_exit() {
  wait_for "$1" bash -c "! kill -0 $pid 2>/dev/null" || { fail "the program did not end"; kill -9 "$pid"; }
  wait "$pid"
  local code=$?
  pid=""
  return $code
}
finished_searches() { grep -c "<SEARCH FINISHED" "$log" 2>/dev/null || true; }
# The files on the clipboard as paths, sorted; a file manager reads the same.
clipboard_paths() {
  xclip -selection clipboard -o -t text/uri-list 2>/dev/null | tr -d '\r' | while IFS= read -r uri; do
    [[ $uri == file://* ]] || continue
    local path="${uri#file://}"
    printf '%b\n' "${path//%/\\x}"
  done | LC_ALL=C sort
}
# The main window's place and size in screen pixels: x y width height.
geometry() {
  xdotool getwindowgeometry "$wid" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p; s/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p' | tr '\n' ' '
}
# At a fractional scale Qt rounds the frame's place to whole pixels, which
# may move the window by one pixel; more is a fault.
same_geometry() {
  local -a a=($1) b=($2)
  ((${#a[@]} == 4 && ${#b[@]} == 4)) || return 1
  for i in 0 1 2 3; do
    local d=$((a[i] - b[i]))
    ((d >= -1 && d <= 1)) || return 1
  done
}
# Types the query into the search box and waits for its search to finish.
search() {
  local before
  before="$(finished_searches)"
  xdotool windowactivate --sync "$wid" key --clearmodifiers ctrl+a BackSpace
  xdotool type --delay 40 "$1"
  wait_for 60 bash -c "(( \$(grep -c '<SEARCH FINISHED' '$log') > $before ))" || fail "no search finished for $1"
}
# Starts lighttpd over DIR/root on a free port of 127.0.0.1, its further
# arguments being lines of its configuration; sets dav_port (empty when no
# server started) and dav_pid. The server ends by itself should the script
# stop early.
start_webdav() {
  local dir="$1" port try
  shift
  dav_port="" dav_pid=""
  for ((try = 0; try < 5; try++)); do
    port=$((20000 + RANDOM % 30000))
    printf '%s\n' "server.document-root = \"$dir/root\"" 'server.bind = "127.0.0.1"' "server.port = $port" \
      "server.errorlog = \"$dir/error.log\"" "$@" >"$dir/lighttpd.conf"
    timeout 600 /usr/sbin/lighttpd -D -f "$dir/lighttpd.conf" >/dev/null 2>&1 &
    dav_pid=$!
    if wait_for 5 bash -c "(exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null"; then
      dav_port=$port
      return 0
    fi
    kill "$dav_pid" 2>/dev/null
    wait "$dav_pid" 2>/dev/null
    dav_pid=""
  done
  return 1
}
# Copies the list as a user would (F3 to the list, Ctrl+A, Ctrl+C) until the
# clipboard holds the expected files: the list shows a finished search's last
# rows within its update interval, later on a busy machine.
copy_list_expecting() {
  local expected="$1" copied=""
  for ((try = 0; try < 30; try++)); do
    xdotool key --clearmodifiers ctrl+a ctrl+c
    sleep 0.3
    if xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -q "text/uri-list"; then
      copied="$(clipboard_paths)"
      [[ $copied == "$expected" ]] && return 0
    else
      # The search box had the focus: F3 moves it to the list once it has rows.
      xdotool key --clearmodifiers F3
    fi
    sleep 0.5
  done
  fail "copied files differ from find:"$'\n'"$copied"$'\n---\n'"$expected"
}

openbox >/dev/null 2>&1 &
wm=$!
sleep 1

tree="$work/tree"
mkdir -p "$tree/docs/report folder" "$tree/deep/a/b/c"
for name in report-1.txt notes.txt "docs/Quarterly REPORT.pdf" docs/summary.md "docs/report folder/inside.txt" \
  "deep/a/b/c/old_report.log" "space report.txt" "ünïcode-report.md"; do
  echo "$name" >"$tree/$name"
done

# 1. Started over the tree with a word: the word is searched there.
start "$work/debug1.txt" "$tree" report || exit 1
wait_for 30 bash -c "grep -q '<SEARCH FINISHED' '$work/debug1.txt'" || fail "the command line's word was not searched"

# 2. A query typed without Enter; the list copied as a user would.
expected="$(find "$tree" -type f -iname '*report*' | LC_ALL=C sort)"
search "name:report"
copy_list_expecting "$expected"
xdotool windowactivate --sync "$wid" key --clearmodifiers F3
sleep 0.3
import -window "$wid" "$shots/MainWindowNameQuery.png" || fail "no screenshot"

# 3. A refused query: its message once, the window usable, the next query searches.
xdotool windowactivate --sync "$wid" key --clearmodifiers ctrl+a BackSpace
xdotool type --delay 40 "size:~5"
dialog=""
find_dialog() {
  dialog="$(xdotool search --onlyvisible --name '^Tolvane$' 2>/dev/null | grep -vx "$wid" | head -n 1)"
  [[ -n $dialog ]]
}
# Waits for a message of the program, pictures it as $1.png and answers it
# with Return; it must then go. $2 says what the message was to be about.
answer_message() {
  if wait_for 20 find_dialog; then
    import -window "$dialog" "$shots/$1.png"
    xdotool windowactivate --sync "$dialog" key Return
    wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Tolvane$' | grep -qvx '$wid'" || fail "the message stays"
  else
    fail "no message $2"
  fi
}
answer_message MainWindowRefusedQuery "for a refused query"
# The same text started again is not reported again.
xdotool windowactivate --sync "$wid" key --clearmodifiers ctrl+Return
sleep 1.5
find_dialog && fail "the refused query was reported twice"
expected="$(find "$tree" -type f -iname '*notes*' | LC_ALL=C sort)"
search "notes"
copy_list_expecting "$expected"

# 4. Closed at 150 % and started again: the same place and size.
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?
export QT_SCALE_FACTOR=1.5
start "$work/debug2.txt" "$tree" || exit 1
xdotool windowsize --sync "$wid" 1100 700
xdotool windowmove --sync "$wid" 60 40
sleep 0.5
before="$(geometry)"
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || fail "closing at 150 % ended with $?"
start "$work/debug3.txt" "$tree" || exit 1
sleep 0.5
after="$(geometry)"
same_geometry "$before" "$after" || fail "placement not restored: $before / $after"
import -window "$wid" "$shots/MainWindowAt150.png"
unset QT_SCALE_FACTOR

# 5. A second start hands its folder and word to the running window and
# ends without a window of its own; the running window searches them.
before="$(finished_searches)"
started=$SECONDS
timeout 30 "$program" "$tree" notes >"$work/second-stdout" 2>&1
code=$?
((code == 0)) || fail "the second start ended with $code: $(cat "$work/second-stdout")"
((SECONDS - started <= 5)) || fail "the second start took $((SECONDS - started)) s"
(($(xdotool search --onlyvisible --name '^Tolvane' 2>/dev/null | grep -cvx "$wid") == 0)) || fail "the second start showed a window"
wait_for 30 bash -c "(( \$(grep -c '<SEARCH FINISHED' '$log') > $before ))" || fail "the handed-over word was not searched"
expected="$(find "$tree" -type f -iname '*notes*' | LC_ALL=C sort)"
xdotool windowactivate --sync "$wid"
copy_list_expecting "$expected"

# 6. Closed while it searches: it stops and the program ends.
# The list has the focus since its rows were copied: F3 takes it back to the
# search box, where the keys belong (in the list Ctrl+Return opens the rows).
xdotool windowactivate --sync "$wid" key --clearmodifiers F3 ctrl+a
xdotool type --delay 10 "*"
xdotool key --clearmodifiers ctrl+Return alt+F4
wait_exit 30 || fail "closing during a search ended with $?"

# 7. Started with a file URL of a folder with a blank: the folder is searched.
url="file://$(printf '%s' "$tree/docs/report folder" | sed 's/ /%20/g')"
start "$work/debug7.txt" "$url" inside || exit 1
wait_for 30 bash -c "grep -q '<SEARCH FINISHED' '$work/debug7.txt'" || fail "the URL's folder was not searched"
expected="$(find "$tree/docs/report folder" -type f -iname '*inside*' | LC_ALL=C sort)"
xdotool windowactivate --sync "$wid"
copy_list_expecting "$expected"
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?

# 8. A URL naming nothing: the search finds nothing, a message names the
# path, and the log says why.
# The message may come before the search starts (which then waits for it)
# or after it has finished.
start "$work/debug8.txt" "file://$tree/nothing%20here" report || exit 1
if wait_for 30 find_dialog; then
  import -window "$dialog" "$shots/MainWindowPathNotFound.png"
  xdotool windowactivate --sync "$dialog" key Return
  wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Tolvane$' | grep -qvx '$wid'" || fail "the message stays"
else
  fail "no message names the path that could not be accessed"
fi
wait_for 30 bash -c "grep -q '<SEARCH FINISHED' '$work/debug8.txt'" || fail "the search over nothing did not finish"
grep -q "not reachable.*$tree/nothing here" "$work/debug8.txt" || fail "the log does not say why nothing was searched"
printf 'before' | xclip -selection clipboard
xdotool windowactivate --sync "$wid" key --clearmodifiers F3 ctrl+a ctrl+c
sleep 0.5
[[ -z $(clipboard_paths) ]] || fail "the list over a URL naming nothing holds rows: $(clipboard_paths)"
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?

# 8b. An NTFS image as the search path: it is read from its master file
# table, and the files found are those that ntfs-3g's ntfsls lists there.
if command -v mkntfs >/dev/null && command -v ntfscp >/dev/null && command -v ntfsls >/dev/null; then
  image="$work/volume.img"
  truncate -s 16M "$image"
  mkntfs -F -f -q "$image" >/dev/null 2>&1 || fail "mkntfs failed"
  for name in image-report.txt other.txt; do
    echo "$name" >"$work/$name"
    ntfscp -f "$image" "$work/$name" "$name" >/dev/null 2>&1 || fail "ntfscp $name failed"
  done
  start "$work/debug8b.txt" "$image" report || exit 1
  wait_for 30 bash -c "grep -q '<SEARCH FINISHED' '$work/debug8b.txt'" || fail "the image was not searched"
  expected="$(ntfsls -f "$image" | grep -i report | sed "s|^|$image/|" | LC_ALL=C sort)"
  [[ -n $expected ]] || fail "ntfsls lists no report in the image"
  xdotool windowactivate --sync "$wid"
  copy_list_expecting "$expected"
  xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
  wait_exit 30 || closing_failed $?
else
  echo "ntfs-3g's tools are missing: the NTFS image is not searched"
fi

# 9. The ribbon: one picture per tab (chosen by its mnemonic), and with the
# start button shown a typed query waits for Start, clicked on the ribbon.
sed -i 's|<ShowStartButton>False|<ShowStartButton>True|' "$XDG_CONFIG_HOME/Tolvane/Settings.xml"
start "$work/debug9.txt" "$tree" || exit 1
for tab in h:Home r:Operations v:View o:Options p:Help; do
  xdotool windowactivate --sync "$wid" key --clearmodifiers "alt+${tab%%:*}"
  sleep 0.5
  import -window "$wid" "$shots/Ribbon${tab#*:}.png" || fail "no picture of the ${tab#*:} tab"
done
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+h
before="$(finished_searches)"
xdotool windowactivate --sync "$wid" key --clearmodifiers ctrl+a BackSpace
xdotool type --delay 40 "notes"
sleep 2
(($(finished_searches) == before)) || fail "with the start button shown, typing searched"
# Start is the first command of the Home tab, at the window's top left.
xdotool mousemove --window "$wid" 30 41 click 1
wait_for 30 bash -c "(( \$(grep -c '<SEARCH FINISHED' '$log') > $before ))" || fail "Start on the ribbon did not search"
expected="$(find "$tree" -type f -iname '*notes*' | LC_ALL=C sort)"
copy_list_expecting "$expected"
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?
sed -i 's|<ShowStartButton>True|<ShowStartButton>False|' "$XDG_CONFIG_HOME/Tolvane/Settings.xml"

# 10. With a tray host: closing hides the window to the tray, a click on the
# icon brings it back; the hotkey (double Ctrl) hides and shows it.
visible_main_window() { xdotool search --onlyvisible --name '^Tolvane   -   .* - DEBUG MODE$' >/dev/null 2>&1; }
hidden_main_window() { ! visible_main_window; }
# The tray icon: the program's small window that the tray host adopted.
tray_icon() {
  local w
  for w in $(xdotool search --pid "$pid" 2>/dev/null); do
    [[ $w == "$wid" ]] && continue
    local size
    size="$(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')"
    local -a wh=($size)
    ((${#wh[@]} == 2 && wh[0] > 0 && wh[0] <= 64 && wh[1] > 0 && wh[1] <= 64)) || continue
    xwininfo -id "$w" -tree 2>/dev/null | grep -q "Parent window id: $(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')" && continue
    icon="$w"
    return 0
  done
  return 1
}
if command -v trayer >/dev/null; then
  trayer --edge top --align right --widthtype request --height 32 --SetDockType true --expand true >/dev/null 2>&1 &
  tray=$!
  sleep 1
  start "$work/debug10.txt" "$tree" || exit 1
  icon=""
  if wait_for 20 tray_icon; then
    import -window root "$shots/MainWindowTray.png"
    xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
    wait_for 10 hidden_main_window || fail "closing did not hide the window to the tray"
    kill -0 "$pid" 2>/dev/null || fail "closing with a tray ended the program"
    wait_for 10 tray_icon || fail "the tray icon went away"
    xdotool mousemove --window "$icon" 8 8 click 1
    wait_for 10 visible_main_window || fail "a click on the tray icon did not bring the window back"
    # The hotkey hides the active window and brings back any other.
    xdotool windowactivate --sync "$wid"
    sleep 1  # the program has taken the focus event
    xdotool key Control_L
    sleep 0.1
    xdotool key Control_L
    wait_for 10 hidden_main_window || fail "double Ctrl did not hide the window"
    xdotool key Control_L
    sleep 0.1
    xdotool key Control_L
    wait_for 10 visible_main_window || fail "double Ctrl did not bring the window back"
  else
    fail "the tray host did not embed the program's icon"
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
  kill "$tray" 2>/dev/null
fi

# 11. Start switches: the autostart entry's /TRAY starts with the tray icon
# and no window, and a click on the icon brings the window; without a tray
# host /TRAY starts minimised, as /MINIMIZED does; --help on a display lists
# the switches and ends without a window. Options of their own, so that the
# tray trip's RunAsTrayIcon stays here.
s11="$work/s11"
mkdir -p "$s11/config"
iconic_main_window() {
  local w
  for w in $(xdotool search --name '^Tolvane   -   .* - DEBUG MODE$' 2>/dev/null); do
    xprop -id "$w" WM_STATE 2>/dev/null | grep -q "window state: Iconic" && return 0
  done
  return 1
}
start_switches() {
  XDG_CONFIG_HOME="$s11/config" "$program" "$tree" "$@" >"$work/stdout" 2>"$work/stderr" &
  pid=$!
  wid=""
}
stop_program() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}
if command -v trayer >/dev/null; then
  trayer --edge top --align right --widthtype request --height 32 --SetDockType true --expand true >/dev/null 2>&1 &
  tray=$!
  sleep 1
  start_switches /TRAY /DEBUGLOG "$s11/tray.txt"
  icon=""
  if wait_for 30 tray_icon; then
    sleep 1
    visible_main_window && fail "/TRAY showed the main window"
    import -window root "$shots/StartInTray.png" || fail "no picture of the /TRAY start"
    xdotool mousemove --window "$icon" 8 8 click 1
    wait_for 10 visible_main_window || fail "a click on the tray icon did not bring the /TRAY window back"
  else
    fail "/TRAY: the tray host did not embed the program's icon"
  fi
  stop_program
  kill "$tray" 2>/dev/null
  wait "$tray" 2>/dev/null
  sleep 1
fi
for switch in /MINIMIZED /TRAY; do
  start_switches "$switch" /DEBUGLOG "$s11/minimized.txt"
  wait_for 30 iconic_main_window || fail "$switch without a tray host did not start minimised"
  visible_main_window && fail "$switch showed the window"
  stop_program
done
timeout 30 "$program" --help >"$s11/help.txt" 2>&1
code=$?
((code == 0)) || fail "--help on a display ended with $code"
grep -q "^  /TRAY " "$s11/help.txt" || fail "--help on a display did not list /TRAY: $(cat "$s11/help.txt")"
visible_main_window && fail "--help showed a window"

# 12. /clipboard /close: the search's rows are copied and the window closes;
# the rows stay on the clipboard for other programs (with no clipboard
# manager the program serves them, windowless) until another program copies.
s12="$work/s12"
mkdir -p "$s12/tree/sub" "$s12/config"
touch "$s12/tree/alpha-rows.txt" "$s12/tree/sub/alpha rows 2.md" "$s12/tree/other.txt"
expected="$(find "$s12/tree" -type f -name '*alpha*' -printf '%f,%h/\n' | LC_ALL=C sort)"
XDG_CONFIG_HOME="$s12/config" "$program" "$s12/tree" alpha /clipboard /close /DEBUGLOG "$s12/debug.txt" \
  >"$work/stdout" 2>"$work/stderr" &
pid=$!
wait_for 60 bash -c "grep -qs '<SEARCH FINISHED' '$s12/debug.txt'" || fail "/clipboard: no search finished"
wait_for 30 hidden_main_window || fail "/close did not close the window"
copied=""
for ((try = 0; try < 50; try++)); do
  copied="$(xclip -selection clipboard -o 2>/dev/null | tr -d '\r' | cut -d, -f1,2 | LC_ALL=C sort)"
  [[ $copied == "$expected" ]] && break
  sleep 0.2
done
[[ $copied == "$expected" ]] || fail "after /close the clipboard holds:"$'\n'"$copied"$'\n---\n'"$expected"
kill -0 "$pid" 2>/dev/null || fail "the program ended before another program copied"
echo "copied elsewhere" | xclip -selection clipboard -i
wait_exit 20 || fail "/clipboard /close ended with $?"

# 13. Commands on a selected result with a hostile name (a newline, bytes
# that are no UTF-8, ";", "*", a leading "-"): the user finds one file, moves
# to the list (F3 selects its row) and presses Ctrl+G: the clipboard holds the
# path find prints; Enter and Ctrl+O hand the file and its folder to the
# desktop's opener unchanged; Alt+Enter, with no file manager on the desktop
# bus, says that properties cannot be shown.
[[ -n $pid ]] && { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""; }
hostile="$work/hostile"
mkdir -p "$hostile/sub" "$work/bin"
for name in $'new\nline qa1.txt' 'semi;colon qa2.txt' 'star* qa3.txt' '-dash qa4.txt' $'bytes\xff\xfe qa5.txt'; do
  echo x >"$hostile/sub/$name"
done
opened="$work/opened"
printf '#!/bin/sh\nprintf "%%s\\0" "$1" >>"%s"\n' "$opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
# The path find gives for the file of the token, as raw bytes in a file.
find_path_of() { find "$hostile" -name "*$1*" -print0 | head -c -1; }
# Searches the token and selects its one row in the list.
select_row_of() {
  local line="<SEARCH FINISHED: .*pattern \"\\*$1\\*\""
  local before
  before="$(grep -c "$line" "$log" 2>/dev/null || true)"
  # Escape takes the focus from the list back to the search box.
  xdotool windowactivate --sync "$wid" key --clearmodifiers Escape
  search "$1"
  # A search for the first letters typed, or one that waited for its
  # location, may finish first: F3 needs the rows of the token's own search.
  wait_for 60 bash -c "(( \$(grep -c '$line' '$log') > $before ))" || fail "no search finished for the token $1"
  sleep 1  # the list shows the finished search's rows within its update interval
  xdotool key --clearmodifiers F3
  sleep 0.5
}
PATH="$work/bin:$PATH" start "$work/debug13.txt" "$hostile" || exit 1
for token in qa1 qa2 qa3 qa4; do
  select_row_of "$token"
  printf 'before' | xclip -selection clipboard -i
  xdotool key --clearmodifiers ctrl+g
  sleep 0.5
  find_path_of "$token" >"$work/expected"
  xclip -selection clipboard -o >"$work/copied" 2>/dev/null
  cmp -s "$work/expected" "$work/copied" || fail "Ctrl+G on $token copied \"$(cat "$work/copied")\""
done
for token in qa1 qa5 qa4; do
  select_row_of "$token"
  : >"$opened"
  xdotool key --clearmodifiers Return
  wait_for 10 test -s "$opened" || fail "Enter on $token opened nothing"
  find_path_of "$token" >"$work/expected"
  head -c -1 "$opened" | cmp -s "$work/expected" - || fail "Enter on $token opened \"$(tr '\0' '|' <"$opened")\""
  : >"$opened"
  xdotool key --clearmodifiers ctrl+o
  wait_for 10 test -s "$opened" || fail "Ctrl+O on $token opened nothing"
  [[ "$(tr -d '\0' <"$opened")" == "$hostile/sub" ]] || fail "Ctrl+O on $token opened \"$(tr '\0' '|' <"$opened")\""
done
select_row_of qa2
dialog=""
xdotool key --clearmodifiers alt+Return
if wait_for 20 find_dialog; then
  import -window "$dialog" "$shots/MainWindowPropertiesMessage.png"
  xdotool windowactivate --sync "$dialog" key Return
else
  fail "Alt+Enter without a file manager told the user nothing"
fi
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?

# 14. A folder copied in a file manager and pasted (the row's context menu,
# Paste) on the row of its own sub-folder, reached through a link to it: a message says why not, and
# the tree is as it was (diff -r against a copy made before). Then, with no
# xdg-open on PATH, Enter on a file's row: a message names what is missing.
nest="$work/nest"
mkdir -p "$nest/folder-a/sub-b"
echo inner >"$nest/folder-a/sub-b/inner.txt"
echo top >"$nest/folder-a/top.txt"
ln -s folder-a "$nest/link"
cp -a "$nest" "$work/nest-before"
# Folders are results too (the filter's option), so that a folder's row
# can be pasted on.
settings="$XDG_CONFIG_HOME/Tolvane/Settings.xml"
if [[ ! -f $settings ]]; then
  start "$work/debug14-first.txt" "$nest" || exit 1
  xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
  wait_exit 30 || closing_failed $?
fi
sed -i 's|<IncludeFolders>False|<IncludeFolders>True|' "$settings"
# The program's PATH holds no xdg-open (nor anything else).
mkdir -p "$work/no-opener"
log="$work/debug14.txt"
PATH="$work/no-opener" "$program" "$nest/link" sub-b /DEBUGLOG "$log" >"$work/stdout" 2>"$work/stderr" &
pid=$!
if wait_for 60 find_main_window; then
  wait_for 30 bash -c "grep -q '<SEARCH FINISHED' '$log'" || fail "the link's folder was not searched"
  copy_list_expecting "$nest/link/sub-b"
  printf 'file://%s\r\n' "$nest/folder-a" | xclip -selection clipboard -t text/uri-list -i
  # The list has the focus since its rows were copied; the row's context
  # menu (the Menu key) offers "&Paste" after the list's "Copy &path": the
  # first p marks "Copy path", the second "Paste", and Return runs it.
  xdotool windowactivate --sync "$wid" key --clearmodifiers ctrl+a Menu
  sleep 1
  import -window root "$shots/MainWindowPasteMenu.png"
  xdotool key p p Return
  answer_message MainWindowPasteIntoItself "for a folder pasted into itself"
  grep -q "cannot be copied or moved into" "$log" || fail "the log does not say why the paste was refused"
  diff -r --no-dereference "$work/nest-before" "$nest" >"$work/nest.diff" || fail "the paste changed the tree: $(head -n 5 "$work/nest.diff")"

  # F3 takes the focus back to the search box.
  xdotool windowactivate --sync "$wid" key --clearmodifiers F3
  search "inner"
  copy_list_expecting "$nest/link/sub-b/inner.txt"
  xdotool windowactivate --sync "$wid" key --clearmodifiers ctrl+a Return
  answer_message MainWindowNoOpener "when no program can open the file"
  grep -q "inner.txt.*xdg-open.*is not installed" "$log" || fail "the log does not name the missing opener"
  xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
  wait_exit 30 || closing_failed $?
else
  fail "no main window: $(cat "$work/stderr")"
fi
sed -i 's|<IncludeFolders>True|<IncludeFolders>False|' "$settings"

# 15. Locations. One folder named three ways on the command line is one
# location: a word finds its files once each. A quoted name holds its ";":
# "semi;colon" finds exactly the files find names. A path typed into "Add
# path" of the location popup (opened from the strip's drop-down button,
# reached by a right click in the list and its menu's "A") is searched next.
loc="$work/locations"
mkdir -p "$loc/a/sub" "$loc/typed"
for name in "a/semi;colon.txt" a/semi.txt a/colon.txt "a/sub/semi;colon notes.txt" typed/typed-here.txt; do
  echo "$name" >"$loc/$name"
done
start "$work/debug15.txt" "$loc/a" "$loc/./a" "$loc//a/" || exit 1
search "colon"
copy_list_expecting "$(find "$loc/a" -type f -name '*colon*' | LC_ALL=C sort)"
xdotool windowactivate --sync "$wid" key --clearmodifiers F3  # back to the search box
search '"semi;colon"'
copy_list_expecting "$(find "$loc/a" -type f -name '*semi;colon*' | LC_ALL=C sort)"
xdotool windowactivate --sync "$wid" key --clearmodifiers F3
# The strip sits under the search box; its drop-down button at its right end.
read -r width _ < <(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
xdotool mousemove --window "$wid" $((width - 14)) 201 click 1
popup_window() {
  popup="" popup_height=0
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [[ $w == "$wid" ]] && continue
    local -a wh=($(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p'))
    ((${#wh[@]} == 2 && wh[0] >= 300 && wh[1] >= 150)) || continue
    popup="$w" popup_height="${wh[1]}"
    return 0
  done
  return 1
}
if wait_for 10 popup_window; then
  import -window root "$shots/LocationPopup.png"
  # "Add path" is the second button at the popup's bottom left.
  xdotool mousemove --window "$popup" 220 $((popup_height - 20)) click 1
  sleep 0.5
  xdotool type --delay 40 "$loc/typed"
  xdotool key Return
  sleep 0.5
  import -window root "$shots/LocationPopupTyped.png"
  # A click into the search box above the strip takes the focus away: the
  # popup closes and its ticks count.
  xdotool mousemove --window "$wid" 100 152 click 1
  wait_for 10 bash -c "$(declare -f popup_window); pid=$pid wid=$wid; ! popup_window" ||
    fail "the location popup did not close"
  search "typed-here"
  copy_list_expecting "$(find "$loc/typed" -type f -name '*typed-here*' | LC_ALL=C sort)"
else
  fail "the location popup did not open"
fi
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?
# The ticked locations as stored: the folder once, and the typed one.
for each in "$loc/a" "$loc/typed"; do
  count="$(sed -n '/<SearchPaths/,/<\/SearchPaths>/p' "$XDG_CONFIG_HOME/Tolvane/Settings.xml" | grep -c "<Item>$each/\?</Item>")"
  ((count == 1)) || fail "$each is stored $count times as a location"
done

# 16. An opener that starts and then fails (an xdg-open that exits 4, "the
# action failed", as when no program takes the file's type): Enter on the
# file's row shows a message naming the file and the failure, and the window
# still closes as usual.
failing="$work/failing-opener"
mkdir -p "$failing/tree" "$failing/bin"
echo x >"$failing/tree/qa15 report.txt"
printf '#!/bin/sh\nexit 4\n' >"$failing/bin/xdg-open"
chmod +x "$failing/bin/xdg-open"
PATH="$failing/bin:$PATH" start "$work/debug16.txt" "$failing/tree" || exit 1
select_row_of qa15
xdotool key --clearmodifiers Return
answer_message MainWindowOpenerFailed "when the opener failed"
grep -q "qa15 report.txt.*xdg-open.*exit status 4, the action failed" "$work/debug16.txt" ||
  fail "the log does not say that the opener failed"
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?

# 17. Renaming in the list and columns that stay. A double click on a
# selected row opens the file (the desktop's opener, here a stand-in that
# records its arguments) and renames nothing, even when keys follow; F2 on a
# name that is not UTF-8 changes its extension and keeps its other bytes;
# the Name column dragged wider by its header edge keeps its width after a
# restart, and the folder path column fills the list up to its right edge
# while the stored widths stay the columns' own, never wider than the list.
vtree="$work/views"
mkdir -p "$vtree" "$work/views-bin"
echo open >"$vtree/open-me.txt"
echo lossy >"$vtree/$(printf 'lossy\xff\xfe name.txt')"
cat >"$work/views-bin/xdg-open" <<'OPENER'
#!/bin/sh
printf '%s\n' "$@" >>"$VIEWS_OPENED"
OPENER
chmod +x "$work/views-bin/xdg-open"
export VIEWS_OPENED="$work/views-opened"
: >"$VIEWS_OPENED"
views_settings="$XDG_CONFIG_HOME/Tolvane/Settings.xml"
views_columns="//ListPresenterColumns/Item[Key='{38C7C5B9-D07F-40D1-94DB-A2AD8F05E91E}']/Value/Item"
views_name_width() {
  xmllint --xpath "string($views_columns[MetaData/Column/pid='0' and MetaData/Column/fmtid='{DE632DE0-4253-4BAB-85C4-CA3BE18AA0F6}']/Media/Item[1]/Width)" "$views_settings" 2>/dev/null
}
views_shown_width() {
  xmllint --xpath "sum($views_columns/Media/Item[1][Visible='True']/Width)" "$views_settings" 2>/dev/null
}
# The selected row in a picture of the window: its top, bottom, left and
# right pixel (the selection colour is a strong blue).
views_selected_row() {
  local shot="$work/views-shot.png" x y top="" bottom="" left="" right=""
  import -window "$wid" -depth 8 "$shot" || return 1
  local width
  width="$(identify -format '%w' "$shot")"
  x=$((width / 2))
  while read -r y; do
    if [[ -z $top ]]; then
      top=$y
    elif ((y != bottom + 1)); then
      break
    fi
    bottom=$y
  done < <(convert "$shot" -crop "1x10000+$x+0" +repage -depth 8 txt:- |
    sed -n 's/^0,\([0-9]*\): (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p' |
    awk '$4 > 150 && $4 - $2 > 60 { print $1 }')
  [[ -n $top ]] || return 1
  read -r left right < <(convert "$shot" -crop "${width}x1+0+$((top + 1))" +repage -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),0: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p' |
    awk '$4 > 150 && $4 - $2 > 60 { if (first == "") first = $1; last = $1 } END { print first, last }')
  row=($top $bottom $left $right)
  [[ -n $left ]]
}
# The in-place editor is open on the selected row: its name cell shows dark
# text on white, where a selected row shows white text on blue (the first
# pixels, the icon's, left out).
views_editor_open() {
  local shot="$work/views-edit.png"
  import -window "$wid" -depth 8 "$shot" || return 1
  local dark
  dark="$(convert "$shot" -crop "$((name_before - 30))x16+$((row[2] + 24))+$((row[0] + 2))" +repage -depth 8 txt:- |
    sed -n 's/^[0-9]*,[0-9]*: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
    awk '$1 < 100 && $2 < 100 && $3 < 100 { n++ } END { print n + 0 }')"
  ((dark >= 5))
}
name_before="$(views_name_width)"
[[ -n $name_before ]] || name_before=150
views_path="$PATH"
export PATH="$work/views-bin:$PATH"
start "$work/debug17.txt" "$vtree" open-me || exit 1
export PATH="$views_path"
# Wide enough that the list beside the preview pane holds its columns.
xdotool windowsize --sync "$wid" 1024 600
wait_for 30 bash -c "grep -q '<SEARCH FINISHED' '$work/debug17.txt'" || fail "open-me was not searched"
row=()
xdotool windowactivate --sync "$wid" key --clearmodifiers F3
sleep 0.5
if wait_for 10 views_selected_row; then
  before="$(find "$vtree" | LC_ALL=C sort | od -c)"
  # On the name, where a single click on a selected row starts a rename.
  xdotool mousemove --window "$wid" $((row[2] + 60)) $(((row[0] + row[1]) / 2)) click --repeat 2 --delay 250 1
  sleep 1.5
  # An editor opened by the first click would take these keys as the new name.
  xdotool type --delay 40 "zz"
  xdotool key --clearmodifiers Return
  sleep 1
  [[ "$(find "$vtree" | LC_ALL=C sort | od -c)" == "$before" ]] || fail "a double click renamed: $(ls "$vtree")"
  grep -qx "$vtree/open-me.txt" "$VIEWS_OPENED" || fail "a double click did not open the file: $(cat "$VIEWS_OPENED")"

  # F2 on the name that is not UTF-8: the extension becomes .dat.
  xdotool key --clearmodifiers F3
  search "lossy"
  # F3 moves to the list once it shows the row: given again (after Escape,
  # which goes back to the search box) until a row shows selected.
  selected=""
  for ((try = 0; try < 5; try++)); do
    ((try > 0)) && xdotool windowactivate --sync "$wid" key --clearmodifiers Escape
    xdotool windowactivate --sync "$wid" key --clearmodifiers F3
    sleep 0.5
    if wait_for 3 views_selected_row; then
      selected=yes
      break
    fi
  done
  [[ -n $selected ]] || fail "no selected row for F2"
  # The editor opens once the file's place has said that it may be renamed;
  # keys before that would go to the list.
  xdotool key --clearmodifiers F2
  wait_for 15 views_editor_open || fail "F2 opened no editor on the selected row"
  xdotool key --clearmodifiers End BackSpace BackSpace BackSpace BackSpace
  xdotool type --delay 40 ".dat"
  xdotool key --clearmodifiers Return
  expected="$(printf 'lossy\xff\xfe name.dat\nopen-me.txt\n' | od -c)"
  wait_for 10 bash -c "[[ \"\$(ls '$vtree' | LC_ALL=C sort | od -c)\" == '$expected' ]]" ||
    fail "F2 renamed to other bytes:"$'\n'"$(ls "$vtree" | od -c)"

  # The Name column's right edge, 80 pixels to the right (Escape goes to
  # the search box, F3 back to the list and its row). The list may still be
  # taking the renamed row in: the keys are given again until a row shows
  # selected. A list that has taken the rows in anew may have no current
  # row: from the second try on, Home makes the first row current.
  selected=""
  for ((try = 0; try < 8; try++)); do
    xdotool windowactivate --sync "$wid" key --clearmodifiers Escape F3
    ((try > 0)) && xdotool key --clearmodifiers Home
    sleep 0.5
    if wait_for 6 views_selected_row; then
      selected=yes
      break
    fi
  done
  if [[ -z $selected ]]; then
    import -window root "$shots/MainWindowNoSelectedRowAfterRename.png"
    fail "no selected row after the rename (picture: MainWindowNoSelectedRowAfterRename.png)"
  fi
  header_y=$((row[0] - (row[1] - row[0] + 1) / 2 - 1))
  edge=$((row[2] + name_before - 1))
  xdotool mousemove --window "$wid" "$edge" "$header_y" mousedown 1
  sleep 0.3
  for step in 20 40 60 80; do
    xdotool mousemove --window "$wid" $((edge + step)) "$header_y"
    sleep 0.1
  done
  xdotool mouseup 1
  sleep 0.5
else
  fail "no selected row in the list"
fi
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?
[[ "$(views_name_width)" == "$((name_before + 80))" ]] ||
  fail "the Name column is $(views_name_width) wide, not $((name_before + 80))"
start "$work/debug17b.txt" "$vtree" open-me || exit 1
wait_for 30 bash -c "grep -q '<SEARCH FINISHED' '$work/debug17b.txt'" || fail "open-me was not searched again"
xdotool windowactivate --sync "$wid" key --clearmodifiers F3
sleep 0.5
list_width=0
wait_for 10 views_selected_row && list_width=$((row[3] - row[2] + 1))
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?
[[ "$(views_name_width)" == "$((name_before + 80))" ]] ||
  fail "after a restart the Name column is $(views_name_width) wide, not $((name_before + 80))"
shown="$(views_shown_width)"
((list_width > 0 && shown <= list_width + 2)) ||
  fail "the stored columns are $shown pixels wide, the list $list_width: $(xmllint --xpath "$views_columns/Media/Item[1][Visible='True']/Width/text()" "$views_settings")"

# 18. Rescan and a password in a location. Over a folder, a file made after
# the first fill is found once after Rescan (Ctrl+F5), which fills the folder
# again. Started with an smb:// location that holds a user and password (its
# server is not there: the messages naming it are answered), and handed
# another by a second start: neither password is in the debug log, the
# stored settings or the program's output.
creds="$work/credentials"
mkdir -p "$creds/folder"
echo old >"$creds/folder/old-rescan.txt"
start "$work/debug18.txt" "$creds/folder" rescan || exit 1
wait_for 30 bash -c "grep -q '<SEARCH FINISHED' '$log'" || fail "the folder was not searched"
xdotool windowactivate --sync "$wid"
copy_list_expecting "$creds/folder/old-rescan.txt"
fills="$(grep -c "INDEX start: $creds/folder/\?>" "$log")"
echo new >"$creds/folder/new-rescan.txt"
xdotool windowactivate --sync "$wid" key --clearmodifiers F3 ctrl+F5
wait_for 30 bash -c "(( \$(grep -c 'INDEX start: $creds/folder/\\?>' '$log') > $fills ))" ||
  fail "Rescan did not fill the folder again"
search "rescan"
copy_list_expecting "$(find "$creds/folder" -type f -name '*rescan*' | LC_ALL=C sort)"
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?

# Answers every message of the program that shows within $1 seconds; counts them.
messages=0
answer_messages() {
  local until=$((SECONDS + $1))
  while ((SECONDS < until)); do
    if find_dialog; then
      import -window "$dialog" "$shots/MainWindowSmbLocationMessage.png"
      xdotool windowactivate --sync "$dialog" key Return
      messages=$((messages + 1))
    fi
    sleep 0.3
  done
}
start "$work/debug18b.txt" "$creds/folder" "smb://bob:e2e-pass-one@127.0.0.1:9/share" rescan || exit 1
answer_messages 4
timeout 30 "$program" "smb://eve:e2e-pass-two@127.0.0.1:9/other" >"$work/second18" 2>&1 ||
  fail "the second start ended with $?: $(cat "$work/second18")"
answer_messages 4
grep -q 'WMCopyData: smb://127.0.0.1:9/other>' "$log" || fail "the hand-over was not logged"
import -window "$wid" "$shots/MainWindowSmbLocation.png"
for ((try = 0; try < 5 && ${#pid}; try++)); do
  answer_messages 1
  xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
  wait_for 5 bash -c "! kill -0 $pid 2>/dev/null" && break
done
wait_exit 30 || closing_failed $?
((messages > 0)) || fail "no message named the smb:// locations that could not be reached"
for file in "$log" "$XDG_CONFIG_HOME/Tolvane/Settings.xml" "$work/stdout" "$work/stderr" "$work/second18"; do
  ! grep -q "e2e-pass" "$file" || fail "a password is in $file: $(grep -m 3 "e2e-pass" "$file")"
done

# 19. A WebDAV address as the search path (lighttpd with mod_webdav on a
# free port): the user starts the program with the address and a word; the
# server is asked, and each file find lists there is found: selected alone
# (F3), Ctrl+G copies its address.
if [[ -x /usr/sbin/lighttpd && -f /usr/lib/lighttpd/mod_webdav.so ]]; then
  dav="$work/dav"
  mkdir -p "$dav/root/sub folder"
  for name in dav-report.txt "sub folder/deep-report.txt" other.txt; do echo "$name" >"$dav/root/$name"; done
  start_webdav "$dav" 'server.modules = ("mod_webdav", "mod_accesslog")' 'webdav.activate = "enable"' \
    "accesslog.filename = \"$dav/access.log\""
  if [[ -z $dav_port ]]; then
    fail "lighttpd did not start: $(cat "$dav/error.log" 2>/dev/null)"
  elif start "$work/debug19.txt" "http://127.0.0.1:$dav_port/" report; then
    wait_for 30 bash -c "grep -q '<SEARCH FINISHED' '$work/debug19.txt'" || fail "the WebDAV address was not searched"
    # lighttpd writes a request's line at once only when it is the first of
    # its second; the others follow within a second.
    wait_for 5 grep -q '"PROPFIND / HTTP/1.1" 207' "$dav/access.log" ||
      fail "the WebDAV server was never asked: $(cat "$dav/access.log" 2>/dev/null)"
    while IFS= read -r file; do
      relative="${file#"$dav/root/"}"
      name="${relative##*/}"
      select_row_of "${name%.txt}"
      printf 'before' | xclip -selection clipboard -i
      xdotool key --clearmodifiers ctrl+g
      sleep 0.5
      copied="$(xclip -selection clipboard -o 2>/dev/null)"
      [[ $copied == "http://127.0.0.1:$dav_port/$relative" ]] || fail "Ctrl+G on $name copied \"$copied\""
    done < <(find "$dav/root" -type f -name '*report*')
    xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
    wait_exit 30 || closing_failed $?
  fi
  [[ -n $dav_pid ]] && { kill "$dav_pid" 2>/dev/null; wait "$dav_pid" 2>/dev/null; }
else
  echo "lighttpd's WebDAV module is missing: no WebDAV address is searched"
fi

# 20. Pasting with Ctrl+V in the list, as the menu's Paste does. The user
# selects a folder's row (F3) and presses Ctrl+V with files copied in a file
# manager: they arrive in the folder. With one of them gone meanwhile the
# other still arrives and a message names the one left. A folder holding a
# FIFO is pasted: while the paste waits on it the window still searches.
# A folder cut in the list (Ctrl+X) and pasted with Ctrl+V on the row of its
# own sub-folder: a message says why not and the tree stays as it was.
[[ -n $pid ]] && { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""; }
# The program's dialog that has the focus (a search by its name does not
# always find one shown while a file operation runs).
s20_dialog() {
  dialog="$(xdotool getactivewindow 2>/dev/null)"
  [[ -n $dialog && $dialog != "$wid" ]]
}
s20="$work/s20"
mkdir -p "$s20/tree/pastebox" "$s20/tree/mvtop/mvinner" "$s20/config" "$s20/piped"
echo first >"$s20/first.txt"
echo second >"$s20/second.txt"
echo inner >"$s20/tree/mvtop/mvinner/deep.txt"
mkfifo "$s20/piped/pipe"
echo plain >"$s20/piped/plain.txt"
s20_settings="$s20/config/Tolvane/Settings.xml"
# Folders are results too, so that a folder's row can be pasted on.
XDG_CONFIG_HOME="$s20/config" start "$s20/debug-first.txt" "$s20/tree" || exit 1
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?
sed -i 's|<IncludeFolders>False|<IncludeFolders>True|' "$s20_settings"
# Files copied elsewhere, as a file manager offers them.
offer_files() {
  local list="" path
  for path in "$@"; do list+="file://$path"$'\r\n'; done
  printf '%s' "$list" | xclip -selection clipboard -t text/uri-list -i
}
XDG_CONFIG_HOME="$s20/config" start "$s20/debug.txt" "$s20/tree" pastebox || exit 1
wait_for 30 bash -c "grep -q '<SEARCH FINISHED' '$log'" || fail "pastebox was not searched"
copy_list_expecting "$s20/tree/pastebox"
offer_files "$s20/first.txt"
xdotool windowactivate --sync "$wid" key --clearmodifiers ctrl+v
wait_for 10 test -f "$s20/tree/pastebox/first.txt" || fail "Ctrl+V in the list pasted nothing"
cmp -s "$s20/first.txt" "$s20/tree/pastebox/first.txt" || fail "Ctrl+V pasted other bytes"

offer_files "$s20/gone.txt" "$s20/second.txt"
xdotool windowactivate --sync "$wid" key --clearmodifiers ctrl+v
answer_message MainWindowPasteLeftItems "for a paste that left an item"
grep -q "could be pasted into" "$log" && grep -q "gone.txt" "$log" || fail "the log does not name the item left"
cmp -s "$s20/second.txt" "$s20/tree/pastebox/second.txt" || fail "the item after the one gone was not pasted"

offer_files "$s20/piped"
xdotool windowactivate --sync "$wid" key --clearmodifiers ctrl+v
sleep 1
# A copy that refuses the FIFO at once names it in a message.
if s20_dialog; then
  import -window "$dialog" "$shots/MainWindowPasteFifo.png"
  xdotool key --clearmodifiers Return
  sleep 0.5
fi
# The window still takes a query and searches while the paste waits.
searches="$(finished_searches)"
xdotool windowactivate --sync "$wid" key --clearmodifiers Escape ctrl+a BackSpace
xdotool type --delay 40 "mvtop"
wait_for 20 bash -c "(( \$(grep -c '<SEARCH FINISHED' '$log') > $searches ))" || fail "the window froze while a paste waited on a FIFO"
# A reader still waiting on the FIFO gets its end.
for ((try = 0; try < 20; try++)); do timeout 0.2 sh -c ": >'$s20/piped/pipe'" 2>/dev/null; sleep 0.1; done
wait_for 10 test -f "$s20/tree/pastebox/piped/plain.txt" || fail "the folder with a FIFO was not pasted"
# A message may tell of the FIFO itself; it is answered.
wait_for 2 s20_dialog && xdotool key --clearmodifiers Return

cp -a "$s20/tree/mvtop" "$s20/mvtop-before"
# The list shows the row of mvtop alone: F3 selects it, Ctrl+X cuts it.
sleep 1
xdotool windowactivate --sync "$wid" key --clearmodifiers F3
sleep 0.5
xdotool key --clearmodifiers ctrl+x
sleep 0.5
[[ "$(xclip -selection clipboard -o -t x-special/gnome-copied-files 2>/dev/null | head -n 1)" == cut ]] ||
  fail "Ctrl+X did not cut the folder"
xdotool windowactivate --sync "$wid" key --clearmodifiers Escape
search "mvinner"
sleep 1
xdotool windowactivate --sync "$wid" key --clearmodifiers F3
sleep 0.5
xdotool key --clearmodifiers ctrl+v
answer_message MainWindowPasteIntoOwnSubFolder "for a folder pasted into its own sub-folder"
grep -q "cannot be copied or moved into" "$log" || fail "the log does not say why the move was refused"
diff -r --no-dereference "$s20/mvtop-before" "$s20/tree/mvtop" >"$work/mvtop.diff" || fail "the move changed the tree: $(head -n 5 "$work/mvtop.diff")"
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?

# A delete for good (Shift+Delete, confirmed) of two rows, one a file that
# procfs never lets go of, also to root: the other file goes, the messages
# name the one left, and its row alone stays in the list.
mkdir -p "$s20/del"
echo doomed >"$s20/del/ostype-doomed.txt"
XDG_CONFIG_HOME="$s20/config" start "$s20/debug-del.txt" "$s20/del" /proc/sys/kernel ostype || exit 1
wait_for 30 bash -c "grep -q '<SEARCH FINISHED' '$log'" || fail "ostype was not searched"
# F3 moves to the list, Ctrl+A selects both rows (of two locations: a copy
# would put only one location's rows on the clipboard).
sleep 1
xdotool windowactivate --sync "$wid" key --clearmodifiers F3
sleep 0.5
xdotool key --clearmodifiers ctrl+a
sleep 0.3
xdotool key --clearmodifiers shift+Delete
# Each location's share of the rows is confirmed on its own, the system
# file warned about first: each question is answered Yes. A message, which
# has no Yes, stays: it names the item left and is answered with Return;
# the list names the rows it kept as well.
asked=0
told=""
while ((asked < 6)) && wait_for 20 s20_dialog; do
  asked=$((asked + 1))
  xdotool key --clearmodifiers alt+y
  sleep 1
  if s20_dialog && [[ $dialog == "$(xdotool getactivewindow)" ]] && ! [[ -e $s20/del/ostype-doomed.txt ]] &&
    grep -q "TDialog.ShowError" "$log"; then
    import -window "$dialog" "$shots/MainWindowDeleteLeftItems.png"
    xdotool key --clearmodifiers Return
    told=yes
    sleep 1
    wait_for 5 s20_dialog && xdotool key --clearmodifiers Return
    break
  fi
done
[[ -n $told ]] || fail "no message for a delete that left an item"
grep -q "could not be deleted" "$log" && grep -q "/proc/sys/kernel/ostype" "$log" || fail "the log does not name the item left"
wait_for 10 bash -c "[[ ! -e '$s20/del/ostype-doomed.txt' ]]" || fail "the deletable file stays"
copy_list_expecting "/proc/sys/kernel/ostype"
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?

# 21. A slow place does not hold the window. The user starts the program with
# a WebDAV address and a word; the server (lighttpd behind a relay that holds
# every connection for 4 seconds, less than the program's 5 second wait)
# answers late. The window is there and takes keys before the server has
# answered; once it has, the command line's search lists the server's file:
# selected (F3), Ctrl+G copies its address.
if [[ -x /usr/sbin/lighttpd && -f /usr/lib/lighttpd/mod_webdav.so && -x /usr/bin/python3 ]]; then
  s21="$work/s21"
  mkdir -p "$s21/root"
  echo slow >"$s21/root/slow-report.txt"
  cat >"$s21/relay.py" <<'PY'
import os, socket, sys, threading, time
target, held, released = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", 0))
listener.listen(16)
print(listener.getsockname()[1], flush=True)
def pipe(source, sink):
    try:
        while data := source.recv(65536):
            sink.sendall(data)
    except OSError:
        pass
    for each in (source, sink):
        try:
            each.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
def serve(client):
    time.sleep(held)
    open(released, "a").close()
    server = socket.create_connection(("127.0.0.1", target))
    threading.Thread(target=pipe, args=(client, server), daemon=True).start()
    pipe(server, client)
while True:
    client, _ = listener.accept()
    threading.Thread(target=serve, args=(client,), daemon=True).start()
PY
  start_webdav "$s21" 'server.modules = ("mod_webdav")' 'webdav.activate = "enable"'
  s21_port="$dav_port" s21_server="$dav_pid"
  if [[ -n $s21_port ]]; then
    timeout 600 /usr/bin/python3 -u "$s21/relay.py" "$s21_port" 4 "$s21/released" >"$s21/relay.port" 2>"$s21/relay.err" &
    s21_relay=$!
    wait_for 10 bash -c "[[ -s '$s21/relay.port' ]]" || fail "the relay did not start: $(cat "$s21/relay.err")"
    relay_port="$(head -n 1 "$s21/relay.port")"
    address="http://127.0.0.1:$relay_port/"
    if start "$work/debug21.txt" "$address" report; then
      # Before the server has answered, the search box copies its words (the
      # window handles keys and hands the clipboard over).
      printf 'before' | xclip -selection clipboard -i
      xdotool windowactivate --sync "$wid" key --clearmodifiers ctrl+a ctrl+c
      copied=""
      for ((try = 0; try < 10; try++)); do
        sleep 0.1
        copied="$(timeout 1 xclip -selection clipboard -o 2>/dev/null)"
        [[ $copied == report ]] && break
      done
      [[ ! -e $s21/released ]] || fail "the window answered only after the slow server did"
      [[ $copied == report ]] || fail "the search box did not copy its words while the server was silent: \"$copied\""
      wait_for 30 bash -c "grep -q '<SEARCH FINISHED' '$work/debug21.txt'" || fail "the slow address was not searched"
      sleep 1 # the list shows the finished search's rows within its update interval
      xdotool windowactivate --sync "$wid" key --clearmodifiers F3
      sleep 0.5
      copied=""
      for ((try = 0; try < 10; try++)); do
        printf 'before' | xclip -selection clipboard -i
        xdotool key --clearmodifiers ctrl+g
        sleep 0.5
        copied="$(xclip -selection clipboard -o 2>/dev/null)"
        [[ $copied == "${address}slow-report.txt" ]] && break
        xdotool key --clearmodifiers F3
      done
      [[ $copied == "${address}slow-report.txt" ]] || fail "the slow address's file was not listed: Ctrl+G copied \"$copied\""
      xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
      wait_exit 30 || closing_failed $?
    fi
    kill "$s21_relay" 2>/dev/null
    wait "$s21_relay" 2>/dev/null
  else
    fail "lighttpd did not start: $(cat "$s21/error.log" 2>/dev/null)"
  fi
  [[ -n $s21_server ]] && { kill "$s21_server" 2>/dev/null; wait "$s21_server" 2>/dev/null; }
else
  echo "lighttpd's WebDAV module or python3 is missing: no slow WebDAV address is added"
fi

# 22. The hotkey chosen in its dialog. The user opens Options > Application >
# "Select hotkey", picks the key-combination radio, clicks into the edit and
# presses Ctrl+Alt+J, then Enter (Apply): the dialog closes, Ctrl+Alt+J hides
# the main window and a second press brings it back. A picture of the dialog
# with the new combination is kept. The settings go back to what they were,
# so that the default hotkey holds for whatever follows.
cp "$XDG_CONFIG_HOME/Tolvane/Settings.xml" "$work/settings22.xml"
start "$work/debug22.txt" "$tree" || exit 1
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+o
sleep 0.5
# "Application" is the first drop-down of the Options tab; "Select &hotkey"
# is its entry with the mnemonic h.
xdotool mousemove --window "$wid" 48 41 click 1
sleep 0.5
xdotool key h
s22_dialog=""
s22_find_dialog() { s22_dialog="$(xdotool search --onlyvisible --name '^Tolvane hotkey$' 2>/dev/null | head -n 1)"; [[ -n $s22_dialog ]]; }
if wait_for 10 s22_find_dialog; then
  # The radio button and the edit of the second row.
  xdotool mousemove --window "$s22_dialog" 16 52 click 1
  xdotool mousemove --window "$s22_dialog" 120 52 click 1
  sleep 0.3
  xdotool key ctrl+alt+j
  # The edit waits a second for a further combination before it settles.
  sleep 1.5
  import -window "$s22_dialog" "$shots/HotkeyDialog.png" || fail "no picture of the hotkey dialog"
  xdotool key Return
  wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Tolvane hotkey\$' >/dev/null 2>&1" ||
    fail "Enter did not close the hotkey dialog"
  s22_visible() { xdotool search --onlyvisible --name '^Tolvane   -   .* - DEBUG MODE$' >/dev/null 2>&1; }
  s22_hidden() { ! s22_visible; }
  xdotool windowactivate --sync "$wid"
  sleep 1  # the program has taken the focus event
  xdotool key ctrl+alt+j
  wait_for 10 s22_hidden || fail "Ctrl+Alt+J did not hide the window"
  xdotool key ctrl+alt+j
  wait_for 10 s22_visible || fail "a second Ctrl+Alt+J did not bring the window back"
else
  fail "Options > Application > Select hotkey opened no dialog"
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
cp "$work/settings22.xml" "$XDG_CONFIG_HOME/Tolvane/Settings.xml"

# 23. The location popup's list copied. The user opens the popup from the
# strip's drop-down button, right-clicks into its list and picks "Copy list
# to clipboard" (its mnemonic C): the clipboard holds a header line and one
# line per row, each with as many tabs as the header, and one row's path is
# the tree folder given on the command line.
start "$work/debug23.txt" "$tree" || exit 1
printf 'nothing copied yet' | xclip -selection clipboard
read -r width _ < <(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
xdotool windowactivate --sync "$wid" mousemove --window "$wid" $((width - 14)) 201 click 1
if wait_for 10 popup_window; then
  # Below the rows: a right click on a row opens the row's own shell menu.
  xdotool mousemove --window "$popup" 300 $((popup_height - 70)) click 3
  sleep 0.5
  import -window root "$shots/LocationPopupMenu.png"
  xdotool key c
  s23_copied() { s23_text="$(xclip -selection clipboard -o 2>/dev/null | tr -d '\r')"; [[ $s23_text == Name$'\t'* ]]; }
  if wait_for 10 s23_copied; then
    s23_tabs() { local line="${1//[!$'\t']/}"; echo "${#line}"; }
    s23_header_tabs="$(s23_tabs "$(head -n 1 <<<"$s23_text")")"
    s23_rows=0 s23_tree_rows=0
    while IFS= read -r line; do
      s23_rows=$((s23_rows + 1))
      [[ $(s23_tabs "$line") == "$s23_header_tabs" ]] || fail "a copied row has other columns than the header: $line"
      [[ ${line%%$'\t'*} == "$tree" || ${line%%$'\t'*} == "$tree/" ]] && s23_tree_rows=$((s23_tree_rows + 1))
    done < <(tail -n +2 <<<"$s23_text")
    ((s23_rows > 0)) || fail "the copied list has no rows"
    ((s23_tree_rows == 1)) || fail "the copied list names $tree $s23_tree_rows times:"$'\n'"$s23_text"
  else
    fail "Copy list to clipboard copied no list with a header: $s23_text"
  fi
  xdotool key Escape
else
  fail "the location popup did not open"
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""

# 24. A PFX file given at the start. Started with "/IndexServerCertificate"
# and a wrong password, the program shows an error dialog whose text ends
# with the file's path (a picture is kept); Return closes it and the main
# window comes, and the password is in no line of the debug log. Started
# again with the right password, no dialog shows and the program's Root
# store holds the certificate under its SHA-1 fingerprint.
s24="$work/s24"
mkdir -p "$s24/registry"
s24_password="Pfx-E2E-Secret-4417"
# The start's dialog comes before any main window.
s24_find_dialog() {
  dialog="$(xdotool search --onlyvisible --name '^Tolvane$' 2>/dev/null | grep -vx "${wid:-none}" | head -n 1)"
  [[ -n $dialog ]]
}
if openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=index.tolvane.test -days 30 \
  -keyout "$s24/server.key" -out "$s24/server.pem" >/dev/null 2>&1 &&
  openssl pkcs12 -export -in "$s24/server.pem" -inkey "$s24/server.key" -out "$s24/server.pfx" \
    -passout "pass:$s24_password" >/dev/null 2>&1; then
  s24_fp="$(openssl x509 -noout -fingerprint -sha1 -in "$s24/server.pem" | sed 's/.*=//; s/://g')"
  TOLVANE_REGISTRY_ROOT="$s24/registry" "$program" "$tree" /IndexServerCertificate "$s24/server.pfx" \
    /IndexServerCertificatePassword "wrong-$s24_password" /DEBUGLOG "$work/debug24a.txt" \
    >"$work/stdout" 2>"$work/stderr" &
  pid=$!
  wid=""
  if wait_for 60 s24_find_dialog; then
    import -window "$dialog" "$shots/StartupCertificatePasswordWrong.png"
    xdotool windowactivate --sync "$dialog" key Return
  else
    fail "no dialog reports the wrong password of the PFX file"
  fi
  wait_for 60 find_main_window || fail "no main window after the PFX file's error"
  # The dialog's text as the program logged it: its last line names the file.
  tr -d '\r' <"$work/debug24a.txt" | grep -A2 "TDialog.ShowError(): The given password" |
    grep -qx "File: $s24/server.pfx" || fail "the dialog's text does not end with the PFX file's path"
  grep -qF "$s24_password" "$work/debug24a.txt" && fail "the PFX password reached the debug log"
  [[ -e $s24/registry/certificates/Root/$s24_fp.pem ]] && fail "a refused PFX file was imported"
  [[ -n $wid ]] && xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
  wait_exit 30 || closing_failed $?

  TOLVANE_REGISTRY_ROOT="$s24/registry" start "$work/debug24b.txt" "$tree" /IndexServerCertificate \
    "$s24/server.pfx" /IndexServerCertificatePassword "$s24_password" || exit 1
  sleep 1
  s24_find_dialog && fail "the right password still brought a dialog"
  [[ -f $s24/registry/certificates/Root/$s24_fp.pem ]] || fail "the store holds no $s24_fp.pem"
  # The index server's certificate is now validated in full, not pinned.
  grep -q '^"IndexServerCertificateThumbprint"="~' "$s24/registry/user/HKEY_CURRENT_USER.reg" ||
    fail "the stored thumbprint does not ask for full validation"
  grep -qF "$s24_password" "$work/debug24b.txt" && fail "the PFX password reached the debug log"
  xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
  wait_exit 30 || closing_failed $?
else
  fail "openssl could not make the PFX file"
fi

# 25. More columns from the header's menu. Over the tree, after a search, a
# right click on the list's header opens its menu; "More Columns..." opens
# the column dialog, where "owner" finds the Owner column: Space ticks it and
# Enter confirms. The header shows Owner (a picture is kept), the stored
# column set has Owner visible on the screen after Alt+F4, and a new start
# shows it again.
s25_owner_visible() {
  xmllint --xpath "count($views_columns[MetaData/Column/pid='12' and MetaData/Column/fmtid='{DE632DE0-4253-4BAB-85C4-CA3BE18AA0F6}']/Media/Item[1][Visible='True'])" "$views_settings" 2>/dev/null
}
s25_find_dialog() {
  dialog="$(xdotool search --onlyvisible --name '^Select visible columns$' 2>/dev/null | head -n 1)"
  [[ -n $dialog ]]
}
[[ "$(s25_owner_visible)" =~ ^0?$ ]] || fail "the Owner column is visible before it was chosen"
start "$work/debug25.txt" "$tree" report || exit 1
wait_for 30 bash -c "grep -q '<SEARCH FINISHED' '$work/debug25.txt'" || fail "report was not searched"
xdotool windowactivate --sync "$wid" key --clearmodifiers F3
sleep 0.5
if wait_for 10 views_selected_row; then
  header_y=$((row[0] - (row[1] - row[0] + 1) / 2 - 1))
  xdotool mousemove --window "$wid" $((row[2] + 40)) "$header_y" click 3
  sleep 0.5
  xdotool key --clearmodifiers m
  dialog=""
  if wait_for 10 s25_find_dialog; then
    xdotool windowactivate --sync "$dialog"
    xdotool type --delay 40 "owner"
    sleep 0.3
    xdotool key --clearmodifiers Tab Down space Return
    wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Select visible columns$' >/dev/null 2>&1" ||
      fail "Enter did not close the column dialog"
  else
    fail "More Columns... in the header's menu opened no column dialog"
  fi
  sleep 0.5
  import -window "$wid" "$shots/MainWindowOwnerColumn.png"
else
  fail "no selected row to find the header by"
fi
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?
[[ "$(s25_owner_visible)" == 1 ]] || fail "the stored column set does not show Owner on the screen"
start "$work/debug25b.txt" "$tree" report || exit 1
wait_for 30 bash -c "grep -q '<SEARCH FINISHED' '$work/debug25b.txt'" || fail "report was not searched again"
sleep 0.5
import -window "$wid" "$shots/MainWindowOwnerColumnRestarted.png"
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?
[[ "$(s25_owner_visible)" == 1 ]] || fail "after a restart the stored column set does not show Owner"

# 26. The file manager's folder menu. Started over an empty folder, the user
# opens Options > Application and ticks "Search with Tolvane" under "File
# manager" (the open menu is pictured): its application entry for folders
# passes desktop-file-validate and Thunar's uca.xml passes xmllint. The entry
# launched through GLib on a folder, as a file manager does (gio launch
# expands %F), hands the folder to the running window, whose search for
# "inside" then copies what find lists there. A folder named with quotes,
# "$(...)" and ";" is searched the same way and nothing is run from its name.
# Unticking removes the files.
s26="$work/s26"
mkdir -p "$s26/empty"
s26_entry="$XDG_DATA_HOME/applications/tolvane-contextmenu-Tolvane2.desktop"
s26_uca="$XDG_CONFIG_HOME/Thunar/uca.xml"
s26_hostile="$s26/a \"b\" \$(touch x); c"
mkdir -p "$s26_hostile"
echo hostile >"$s26_hostile/inside the hostile folder.txt"
# Options > Application, then the entry with the mnemonic s.
s26_toggle_search_entry() {
  xdotool windowactivate --sync "$wid" key --clearmodifiers alt+o
  sleep 0.5
  xdotool mousemove --window "$wid" 48 41 click 1
  sleep 0.5
  [[ -n ${1:-} ]] && import -window root "$shots/$1.png"
  xdotool key s
}
# Launches the entry on a folder from the folder holding it, and waits for
# the running window to take the folder over.
s26_handed_over() { grep -cF "<TMainForm.WMCopyData: \"$1\">" "$log"; }
s26_launch() {
  local before
  before="$(s26_handed_over "$1")"
  (cd "$s26" && gio launch "$s26_entry" "$1") >"$work/gio26.txt" 2>&1 || fail "gio launch failed: $(cat "$work/gio26.txt")"
  for ((try = 0; try < 300; try++)); do
    (($(s26_handed_over "$1") > before)) && return 0
    sleep 0.1
  done
  fail "the running window was not handed $1"
}
start "$work/debug26.txt" "$s26/empty" || exit 1
s26_toggle_search_entry OptionsApplicationFileManager
if wait_for 20 test -f "$s26_entry"; then
  desktop-file-validate "$s26_entry" >"$work/validate26.txt" 2>&1 ||
    fail "desktop-file-validate refuses the entry: $(cat "$work/validate26.txt")"
  wait_for 10 test -f "$s26_uca" || fail "no Thunar actions were written"
  xmllint --noout "$s26_uca" || fail "uca.xml is not well-formed"
  grep -q '^Exec="[^"]*/tolvane-contextmenu" "Tolvane2" %F$' "$s26_entry" || fail "the entry's Exec line: $(grep Exec "$s26_entry")"
  s26_launch "$tree/docs/report folder"
  search "inside"
  xdotool windowactivate --sync "$wid"
  copy_list_expecting "$(find "$tree/docs/report folder" -type f -iname '*inside*' | LC_ALL=C sort)"
  s26_launch "$s26_hostile"
  search "inside"
  xdotool windowactivate --sync "$wid"
  copy_list_expecting "$(find "$s26_hostile" -type f -iname '*inside*' | LC_ALL=C sort)"
  [[ -z "$(find "$work" -name x -newer "$s26_entry")" ]] || fail "a folder's name was run as a command"
  xdotool windowactivate --sync "$wid" key --clearmodifiers F3
  s26_toggle_search_entry
  wait_for 20 bash -c "! test -e '$s26_entry'" || fail "unticking left the entry's file"
  wait_for 10 bash -c "! grep -q tolvane-contextmenu '$s26_uca'" || fail "unticking left the Thunar action"
  [[ -z "$(find "$XDG_DATA_HOME" -name 'tolvane-contextmenu-*')" ]] || fail "unticking left files: $(find "$XDG_DATA_HOME" -name 'tolvane-contextmenu-*')"
else
  fail "ticking Search with Tolvane wrote no application entry"
fi
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?

# 27. A search folder chosen in the folder browser. Started over an empty
# folder, the user opens the application menu (the button at the left end of
# the tab row) and picks "Add directory": the folder browser shows the shell
# tree (a picture is kept). The user types "$tree/docs" into its edit box and
# presses Return; a search for "report" then lists exactly what find lists.
s27_browser() {
  browser="" browser_height=0
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [[ $w == "$wid" ]] && continue
    local -a wh=($(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p'))
    ((${#wh[@]} == 2 && wh[0] >= 250 && wh[1] >= 300)) || continue
    browser="$w" browser_width="${wh[0]}" browser_height="${wh[1]}"
    return 0
  done
  return 1
}
mkdir -p "$work/empty27"
start "$work/debug27.txt" "$work/empty27" || exit 1
xdotool windowactivate --sync "$wid" mousemove --window "$wid" 14 10 click 1
sleep 0.7
xdotool key --clearmodifiers d
if wait_for 15 s27_browser; then
  sleep 1
  import -window "$browser" "$shots/FolderBrowserShellTree.png" || fail "no picture of the folder browser"
  # The path edit sits in the bottom row, beside the confirm button.
  xdotool windowactivate --sync "$browser" mousemove --window "$browser" $((browser_width / 2)) $((browser_height - 22)) click 1
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 "$tree/docs"
  xdotool key --clearmodifiers Return
  wait_for 15 bash -c "! xdotool search --onlyvisible --pid $pid --name . 2>/dev/null | grep -qx '$browser'" ||
    fail "Return did not close the folder browser"
  sleep 1
  search report
  # The list shows files, as its default setting of files and folders says.
  expected="$(find "$tree/docs" -type f -iname '*report*' | LC_ALL=C sort)"
  copy_list_expecting "$expected"
else
  fail "Add directory opened no folder browser"
fi
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?

# 28. Deleting rows and pasting a file. Over a tree with a trash of its own
# (XDG_DATA_HOME): a search for a file, F3 to its row and Ctrl+D (the
# Operations tab's Delete) moves it to the trash, which trash-list shows
# with its original path, and find no longer lists it. Shift+Delete on
# another file's row, confirmed, removes it for good: stat fails and the
# trash holds no entry of it. A file put on the clipboard as a URI list and
# Ctrl+V on a folder's row copies it there unchanged.
s28="$work/s28"
mkdir -p "$s28/tree/box28" "$s28/data" "$s28/config"
echo "to the trash" >"$s28/tree/trash28.txt"
echo "for good" >"$s28/tree/purge28.txt"
echo "pasted bytes" >"$s28/paste28.txt"
s28_dialog() {
  dialog="$(xdotool getactivewindow 2>/dev/null)"
  [[ -n $dialog && $dialog != "$wid" ]]
}
# Answers the questions of a delete with Yes, up to three of them.
s28_confirm() {
  local asked
  for ((asked = 0; asked < 3; asked++)); do
    wait_for 5 s28_dialog || return 0
    xdotool key --clearmodifiers alt+y
    sleep 1
  done
}
# Folders are results too, so that the folder's row can be pasted on.
XDG_CONFIG_HOME="$s28/config" start "$work/debug28-first.txt" "$s28/tree" || exit 1
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?
sed -i 's|<IncludeFolders>False|<IncludeFolders>True|' "$s28/config/Tolvane/Settings.xml"
XDG_CONFIG_HOME="$s28/config" XDG_DATA_HOME="$s28/data" start "$work/debug28.txt" "$s28/tree" trash28 || exit 1
wait_for 30 bash -c "grep -q '<SEARCH FINISHED' '$log'" || fail "trash28 was not searched"
copy_list_expecting "$s28/tree/trash28.txt"
xdotool windowactivate --sync "$wid" key --clearmodifiers ctrl+d
s28_confirm
wait_for 20 bash -c "[[ ! -e '$s28/tree/trash28.txt' ]]" || fail "Ctrl+D left the file"
XDG_DATA_HOME="$s28/data" trash-list 2>/dev/null | grep -qF "$s28/tree/trash28.txt" ||
  fail "trash-list does not show the file with its original path"
find "$s28/tree" -name trash28.txt | grep -q . && fail "find still lists the file Ctrl+D deleted"

# Escape goes back to the search box.
xdotool windowactivate --sync "$wid" key --clearmodifiers Escape
search "purge28"
copy_list_expecting "$s28/tree/purge28.txt"
xdotool windowactivate --sync "$wid" key --clearmodifiers shift+Delete
s28_confirm
wait_for 20 bash -c "! stat '$s28/tree/purge28.txt' >/dev/null 2>&1" || fail "Shift+Delete left the file"
XDG_DATA_HOME="$s28/data" trash-list 2>/dev/null | grep -qF "purge28.txt" && fail "Shift+Delete put the file in the trash"

# The deletion's progress display may still be closing: the keys wait for it.
sleep 2
xdotool windowactivate --sync "$wid" key --clearmodifiers Escape
sleep 0.5
xdotool windowactivate --sync "$wid" key --clearmodifiers Escape
search "box28"
copy_list_expecting "$s28/tree/box28"
printf '%s\r\n' "file://$s28/paste28.txt" | xclip -selection clipboard -t text/uri-list -i
xdotool windowactivate --sync "$wid" key --clearmodifiers ctrl+v
wait_for 20 test -f "$s28/tree/box28/paste28.txt" || fail "Ctrl+V on the folder's row pasted nothing"
cmp -s "$s28/paste28.txt" "$s28/tree/box28/paste28.txt" || fail "the pasted copy differs"
import -window "$wid" "$shots/MainWindowDeletedAndPasted.png"
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?

# 29. The result list copied and saved. After a search, Ctrl+Alt+C puts the
# list on the clipboard: its text starts with the column captions and its
# name cells are the names find gives; its CSV separates them with ";".
# Ctrl+S, a path ending in .csv, Enter: Python's csv reads the saved names
# as find gives them, and the recording xdg-open first on PATH is handed the
# file ("Open file after saving" is ticked). Ctrl+S to the same file asks
# whether to append; Enter (Append) leaves both exports in it.
s29="$work/s29"
mkdir -p "$s29/tree/sub" "$s29/bin"
touch "$s29/tree/xq29 alpha.txt" "$s29/tree/sub/xq29 b,c.txt" "$s29/tree/xq29_d.md"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s/opened"\n' "$s29" >"$s29/bin/xdg-open"
chmod +x "$s29/bin/xdg-open"
s29_names="$(find "$s29/tree" -type f -name '*xq29*' -printf '%f\n' | LC_ALL=C sort)"
# The name cells of the clipboard's MIME type $1 split at $2, header line left out.
s29_clipboard_names() {
  xclip -selection clipboard -o -t "$1" 2>/dev/null | tr -d '\r' | tail -n +2 | cut -d "$2" -f "$3" | sed 's/^ *//' |
    LC_ALL=C sort
}
# The name cells of every export in the CSV file: the rows after each caption line.
s29_csv_names() {
  python3 - "$1" <<'PY'
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8-sig", newline="")))
names, column = [], None
for row in rows:
    if "Name" in row:
        column = row.index("Name")
        continue
    if column is not None and len(row) > column and row[column]:
        names.append(row[column])
    elif not row:
        column = None
print("\n".join(sorted(names)))
PY
}
s29_find_question() {
  dialog="$(xdotool search --onlyvisible --name '^Warning$' 2>/dev/null | head -n 1)"
  [[ -n $dialog ]]
}
s29_find_save() {
  dialog="$(xdotool search --onlyvisible --name '^Save Search Results$' 2>/dev/null | head -n 1)"
  [[ -n $dialog ]]
}
s29_save_as() {
  xdotool windowactivate --sync "$wid" key --clearmodifiers ctrl+s
  dialog=""
  if wait_for 15 s29_find_save; then
    sleep 0.5
    import -window "$dialog" "$shots/$2.png"
    xdotool windowactivate --sync "$dialog" key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$1"
    xdotool key --clearmodifiers Return
    wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Save Search Results$' >/dev/null 2>&1" ||
      fail "Enter did not close the save dialog"
  else
    fail "Ctrl+S opened no save dialog"
  fi
}
# The save dialog offers the last report type first (the Excel workbook by
# default) and gives a name its extension: the CSV type here, 8 (ffCsv).
sed -i 's|<LastReportType>[^<]*</LastReportType>|<LastReportType>8</LastReportType>|' "$XDG_CONFIG_HOME/Tolvane/Settings.xml"
PATH="$s29/bin:$PATH" start "$work/debug29.txt" "$s29/tree" xq29 || exit 1
wait_for 30 bash -c "grep -q '<SEARCH FINISHED' '$work/debug29.txt'" || fail "xq29 was not searched"
# F3 takes the focus to the list, as a user who looks at the rows.
xdotool windowactivate --sync "$wid" key --clearmodifiers F3
sleep 0.5
xdotool key --clearmodifiers ctrl+alt+c
wait_for 10 bash -c "xclip -selection clipboard -o -t text/csv >/dev/null 2>&1" || fail "Ctrl+Alt+C put no CSV on the clipboard"
first_line="$(xclip -selection clipboard -o -t text/plain 2>/dev/null | head -n 1 | tr -d '\r')"
[[ $first_line == Name$'\t'* ]] || fail "the copied list does not start with the column captions: $first_line"
copied="$(s29_clipboard_names text/plain $'\t' 1)"
[[ $copied == "$s29_names" ]] || fail "the copied text's names:"$'\n'"$copied"$'\n---\n'"$s29_names"
copied="$(s29_clipboard_names text/csv ';' 1)"
[[ $copied == "$s29_names" ]] || fail "the copied CSV's names:"$'\n'"$copied"$'\n---\n'"$s29_names"

s29_save_as "$s29/saved.csv" MainWindowSaveResults
wait_for 20 bash -c "[[ -s '$s29/saved.csv' ]] && grep -qs saved.csv '$s29/opened'" ||
  fail "the saved file was not written or not opened"
saved="$(s29_csv_names "$s29/saved.csv")"
[[ $saved == "$s29_names" ]] || fail "the saved CSV's names:"$'\n'"$saved"$'\n---\n'"$s29_names"
grep -qx "$s29/saved.csv" "$s29/opened" || fail "xdg-open was given: $(cat "$s29/opened" 2>/dev/null)"

s29_save_as "$s29/saved.csv" MainWindowSaveResultsAgain
if wait_for 20 s29_find_question; then
  import -window "$dialog" "$shots/MainWindowAppendQuestion.png"
  xdotool windowactivate --sync "$dialog" key Return
else
  fail "saving to the same file asked nothing"
fi
twice="$(printf '%s\n%s\n' "$s29_names" "$s29_names" | LC_ALL=C sort)"
wait_for 20 bash -c "[[ \"\$(grep -c xq29 '$s29/saved.csv')\" -ge 6 ]]" || fail "Append did not add the second export"
saved="$(s29_csv_names "$s29/saved.csv")"
[[ $saved == "$twice" ]] || fail "after Append the file's names:"$'\n'"$saved"$'\n---\n'"$twice"
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?

# 30. A location edited in the strip. Started over one folder, the user
# clicks the strip's first label (under the search box at the left, by its
# place as step 9 clicks Start), presses F2, types another folder of the
# tree into the path edit and Enter: "name:report" then finds exactly the
# files find lists there, and after closing the folder is stored among the
# search paths.
s30="$work/s30"
mkdir -p "$s30/first" "$s30/second/sub"
for name in first/report-first.txt second/report-a.txt "second/sub/Old REPORT.log" second/notes.txt \
  "second/sub/reports"; do
  echo "$name" >"$s30/$name"
done
start "$work/debug30.txt" "$s30/first" || exit 1
# The label's name, right of its check box and icon.
xdotool mousemove --window "$wid" 50 201 click 1
sleep 0.5
xdotool key --clearmodifiers F2
sleep 0.5
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 40 "$s30/second"
sleep 0.5
import -window root "$shots/DriveListPathEdit.png" || fail "no picture of the strip's path edit"
xdotool key --clearmodifiers Return
sleep 0.5
search "name:report"
copy_list_expecting "$(find "$s30/second" -iname '*report*' -type f | LC_ALL=C sort)"
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?
stored="$(xmllint --xpath "//SearchPaths//*[normalize-space(text())='$s30/second' or normalize-space(text())='$s30/second/']" \
  "$XDG_CONFIG_HOME/Tolvane/Settings.xml" 2>/dev/null)"
[[ -n $stored ]] || fail "$s30/second is not among the stored search paths"

# 31. Patterns excluded from every search. Over a tree whose reports include
# .log files, the user opens the Options tab (Alt+O), the menu of the
# exclude filter's large button (its arrow) and "Customize filter" in it,
# both by their place as step 9 clicks Start; in the "Exclude Filter" dialog
# Alt+A adds a row, "*.log" is typed into it and Enter is OK (the dialog is
# pictured). The keys are the search box's again: "name:report" copies
# exactly what find lists without the .log files, and after closing
# Settings.xml holds "*.log" among the exclude patterns.
s31="$work/s31"
mkdir -p "$s31/tree/sub"
for name in report-a.txt report-b.log "sub/Old REPORT.log" "sub/report c.md" notes.log; do
  echo "$name" >"$s31/tree/$name"
done
s31_find_dialog() {
  dialog="$(xdotool search --onlyvisible --name '^Exclude Filter$' 2>/dev/null | head -n 1)"
  [[ -n $dialog ]]
}
s31_stored() {
  xmllint --xpath "count(//ExcludePatterns/Item[Pattern='*.log'])" "$XDG_CONFIG_HOME/Tolvane/Settings.xml" 2>/dev/null
}
[[ "$(s31_stored)" =~ ^0?$ ]] || fail "*.log is excluded before it was added"
start "$work/debug31.txt" "$s31/tree" || exit 1
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+o
sleep 0.5
# The arrow right of the "Exclude filter" button, then the menu's second entry.
xdotool mousemove --window "$wid" 381 59 click 1
sleep 0.5
xdotool mousemove --window "$wid" 354 119 click 1
dialog=""
if wait_for 10 s31_find_dialog; then
  xdotool windowactivate --sync "$dialog" key --clearmodifiers alt+a
  sleep 0.3
  xdotool type --delay 40 '*.log'
  sleep 0.3
  import -window "$dialog" "$shots/ExcludePatternDialog.png" || fail "no picture of the exclude dialog"
  xdotool key --clearmodifiers Return
  wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Exclude Filter$' >/dev/null 2>&1" ||
    fail "Enter did not close the exclude dialog"
else
  fail "Customize filter on the ribbon opened no exclude dialog"
fi
sleep 0.3
search "name:report"
copy_list_expecting "$(find "$s31/tree" -iname '*report*' ! -name '*.log' | LC_ALL=C sort)"
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?
[[ "$(s31_stored)" == 1 ]] || fail "*.log is not among the stored exclude patterns"

# 32. Renaming many results at once. Over a folder with "photo 1.jpg",
# "photo 2.jpg" and "photo 10.jpg", "name:photo" finds the three; F3, Ctrl+A
# and F2 open "Bulk Rename"; "photo", Tab and "img_" typed into the empty
# configuration make a replace rule, which the preview shows; Alt+X renames
# on disk exactly as `sed 's/photo/img_/'` foresees, Return answers the
# message, and Alt+U names every file back.
s32="$work/s32"
mkdir -p "$s32/photos"
for name in "photo 1.jpg" "photo 2.jpg" "photo 10.jpg"; do echo "$name" >"$s32/photos/$name"; done
s31_before="$(ls "$s32/photos")"
s31_renamed="$(ls "$s32/photos" | sed 's/photo/img_/')"
s31_find_rename() {
  rename_window="$(xdotool search --onlyvisible --name '^Bulk Rename' 2>/dev/null | head -n 1)"
  [[ -n $rename_window ]]
}
s31_listing_is() { [[ "$(ls "$s32/photos")" == "$1" ]]; }
start "$work/debug31.txt" "$s32/photos" || exit 1
search "name:photo"
xdotool windowactivate --sync "$wid" key --clearmodifiers F3
sleep 0.5
xdotool key --clearmodifiers ctrl+a
sleep 0.3
xdotool key --clearmodifiers F2
rename_window=""
if wait_for 20 s31_find_rename; then
  xdotool windowactivate --sync "$rename_window"
  sleep 0.5
  xdotool type --delay 40 "photo"
  xdotool key --clearmodifiers Tab
  xdotool type --delay 40 "img_"
  sleep 1
  import -window "$rename_window" "$shots/BulkRenamePreview.png" || fail "no picture of the bulk rename window"
  xdotool key --clearmodifiers alt+x
  wait_for 20 s31_listing_is "$s31_renamed" || fail "Execute renamed to:"$'\n'"$(ls "$s32/photos")"$'\n---\n'"$s31_renamed"
  answer_message BulkRenameFinished "after the renaming"
  xdotool windowactivate --sync "$rename_window" key --clearmodifiers alt+u
  wait_for 20 s31_listing_is "$s31_before" || fail "Undo left:"$'\n'"$(ls "$s32/photos")"
  diff <(ls "$s32/photos") <(printf '%s\n' "$s31_before") >/dev/null || fail "Undo did not restore every name"
  xdotool windowactivate --sync "$rename_window" key --clearmodifiers Escape
else
  fail "F2 on three results opened no bulk rename window"
fi
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?

# 33. A mail handed over by an elevated start. With a recording xdg-email
# first on PATH, "/NOGUI /SENDMAPIMAIL" with two recipients, a subject with
# blanks and quotes, a body file and two attachments ends with 0 and shows no
# window, and xdg-email was given exactly one argument per value. Without
# xdg-email the start still ends, the message in its debug log.
s33="$work/s33"
mkdir -p "$s33/bin" "$s33/empty" "$s33/files"
printf '#!/bin/sh\nfor a in "$@"; do printf '"'"'%%s\\0'"'"' "$a"; done >"%s/recorded"\n' "$s33" >"$s33/bin/xdg-email"
chmod +x "$s33/bin/xdg-email"
s33_body=$'Dear reader,\nthe report of "today".\n'
printf '%s' "$s33_body" >"$s33/files/body.txt"
s33_first="$s33/files/first report.csv"
s33_second="$s33/files/it's \"second\".txt"
echo one >"$s33_first"
echo two >"$s33_second"
s33_subject='Weekly "scan" of /data, it'"'"'s $HOME done'
printf '%s\0' --utf8 --subject "$s33_subject" --body "$s33_body" --attach "$s33_first" --attach "$s33_second" \
  a@example.org b@example.org >"$s33/expected"
# The program's PATH, then its debug log.
s33_send() {
  PATH="$1" "$program" /NOGUI /SENDMAPIMAIL /EMAILTO "a@example.org; b@example.org" /EMAILSUBJECT "$s33_subject" \
    /EMAILCONTENTFILE "$s33/files/body.txt" /EMAILATTACHMENT "$s33_first" /EMAILATTACHMENT "$s33_second" \
    /DEBUGLOG "$2" >"$work/stdout" 2>"$work/stderr" &
  pid=$!
  for _ in 1 2 3 4 5; do
    kill -0 "$pid" 2>/dev/null || break
    [[ -z "$(xdotool search --onlyvisible --name 'Tolvane' 2>/dev/null)" ]] || fail "the mail hand-over showed a window"
    sleep 0.2
  done
  wait_exit 60
}
s33_send "$s33/bin:$PATH" "$work/debug33.txt"
s33_code=$?
((s33_code == 0)) || fail "the mail hand-over ended with $s33_code: $(tail -c 2000 "$work/stderr")"
cmp -s "$s33/recorded" "$s33/expected" ||
  fail "xdg-email was given:"$'\n'"$(tr '\0' '|' <"$s33/recorded" 2>/dev/null)"$'\n---\n'"$(tr '\0' '|' <"$s33/expected")"
s33_send "$s33/empty" "$work/debug33b.txt"
s33_code=$?
((s33_code == 0)) || fail "the mail hand-over without xdg-email ended with $s33_code"
grep -q "No Simple MAPI client installed, cannot send the message" "$work/debug33b.txt" ||
  fail "without xdg-email the debug log does not say so"

# 34. Results as thumbnails. Over a folder with a red PNG made by convert,
# the user searches its name, F3 moves to the list, and Ctrl with the wheel
# up turns the rows into thumbnails: a picture of the window then holds pure
# red. A click on the red cell and Ctrl+C put exactly that file on the
# clipboard (text/uri-list); Ctrl with the wheel down brings the rows back,
# and the red goes with the thumbnails.
s34="$work/s34"
mkdir -p "$s34/pictures"
convert -size 200x100 xc:red "$s34/pictures/crimson-card.png" || fail "convert made no picture"
s34_shot="$work/s34-window.png"
# The middle of the pure red pixels left of the preview pane (which shows
# the selected picture too) as "x y"; nothing when there is none.
s34_red_pixel() {
  import -window "$wid" "$s34_shot" 2>/dev/null || return 1
  convert "$s34_shot" -crop "$(($(identify -format '%w' "$s34_shot") - 300))x100000+0+0" +repage -depth 8 txt:- | sed -n 's/^\([0-9]*\),\([0-9]*\): (255,0,0[,)].*/\1 \2/p' |
    awk 'NR == 1 { l = r = $1; t = b = $2 } { if ($1 < l) l = $1; if ($1 > r) r = $1; if ($2 < t) t = $2; if ($2 > b) b = $2 }
         END { if (NR > 0) print int((l + r) / 2), int((t + b) / 2) }'
}
s34_has_red() { [[ -n "$(s34_red_pixel)" ]]; }
s34_no_red() { ! s34_has_red; }
start "$work/debug34.txt" "$s34/pictures" || exit 1
search "name:crimson"
sleep 1
xdotool windowactivate --sync "$wid" key --clearmodifiers F3
sleep 0.5
s34_no_red || fail "pure red shows before the thumbnails"
read -r s34_width s34_height < <(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
# Over the list, below the ribbon and the search box.
xdotool mousemove --window "$wid" $((s34_width / 2)) $((s34_height * 2 / 3))
xdotool keydown ctrl click 4 keyup ctrl
if wait_for 20 s34_has_red; then
  cp "$s34_shot" "$shots/ThumbnailMode.png"
  read -r s34_x s34_y < <(s34_red_pixel)
  xdotool mousemove --window "$wid" "$s34_x" "$s34_y" click 1
  sleep 0.5
  printf 'before' | xclip -selection clipboard -i
  xdotool key --clearmodifiers ctrl+c
  sleep 0.5
  xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -q "text/uri-list" ||
    fail "Ctrl+C on the thumbnail put no text/uri-list on the clipboard"
  [[ "$(clipboard_paths)" == "$s34/pictures/crimson-card.png" ]] ||
    fail "Ctrl+C on the thumbnail copied:"$'\n'"$(clipboard_paths)"
  xdotool mousemove --window "$wid" $((s34_width / 2)) $((s34_height * 2 / 3))
  xdotool keydown ctrl click 5 keyup ctrl
  wait_for 20 s34_no_red || fail "Ctrl with the wheel down left the thumbnails"
  cp "$s34_shot" "$shots/ThumbnailModeRows.png"
  xdotool key --clearmodifiers Escape
  sleep 0.3
  copy_list_expecting "$s34/pictures/crimson-card.png"
else
  fail "Ctrl with the wheel up showed no thumbnail of the red picture"
fi
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?

# 35. Any search location from the scan-target dialog. Started over the tree,
# the user opens the application menu and picks "Add directory": the dialog
# "Search location selection" shows. A folder outside the tree typed into
# "Selected path:" and Return add it: a search there copies what find lists.
# Then lighttpd serves a folder over WebDAV: started again, the user types
# its address there, which opens the WebDAV card (a picture is kept); Return
# adds it, and a search saved as text with Ctrl+S (the last report type in
# the settings) lists exactly the files find sees in the served folder.
s35="$work/s35"
mkdir -p "$work/added/sub" "$s35/root/dav/sub folder" "$s35/bin"
touch "$work/added/added-only one.txt" "$work/added/sub/added-only-two.md" "$work/added/other.txt"
for name in dav33-a.txt "sub folder/dav33 b.md" other.txt; do echo "$name" >"$s35/root/dav/$name"; done
# The saved report is opened after saving: a recording opener takes it.
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s/opened"\n' "$s35" >"$s35/bin/xdg-open"
chmod +x "$s35/bin/xdg-open"
# The menu may take its keyboard grab a moment after it shows: "d" again
# while it is open and no dialog came.
s35_open_popup() {
  xdotool windowactivate --sync "$wid" mousemove --window "$wid" 14 10 click 1
  popup=""
  for ((try = 0; try < 3; try++)); do
    sleep 1
    xdotool key --clearmodifiers d
    popup="$(timeout 5 xdotool search --sync --onlyvisible --name '^Search location selection$' 2>/dev/null | head -n 1)"
    [[ -n $popup ]] && return 0
  done
  return 1
}
s35_popup_gone() { ! xdotool search --onlyvisible --name '^Search location selection$' >/dev/null 2>&1; }
# Types the target into "Selected path:" in the dialog's bottom row.
s35_type_target() {
  local -a wh=($(xdotool getwindowgeometry "$popup" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p'))
  xdotool windowactivate --sync "$popup" mousemove --window "$popup" $((wh[0] / 2)) $((wh[1] - 22)) click 1
  xdotool key --clearmodifiers ctrl+a BackSpace
  xdotool type --delay 20 "$1"
  sleep 0.5
}
s35_find_save() {
  dialog="$(xdotool search --onlyvisible --name '^Save Search Results$' 2>/dev/null | head -n 1)"
  [[ -n $dialog ]]
}
# The names of a text report: the rows under the "Name" caption, cut where
# the padding before the next column starts.
s35_report_names() {
  sed -n '/^Name  /,$p' "$1" | tail -n +2 | tr -d '\r' | sed 's/\xe2\x80\x8e//g; s/  .*//; /^[- ]*$/d' | LC_ALL=C sort
}
start "$work/debug35.txt" "$tree" || exit 1
if s35_open_popup; then
  s35_type_target "$work/added"
  xdotool key --clearmodifiers Return
  wait_for 15 s35_popup_gone || fail "Return did not close the scan-target dialog"
  sleep 1
  search name:added-only
  copy_list_expecting "$(find "$work/added" -name '*added-only*' | LC_ALL=C sort)"
else
  import -window root "$shots/ScanTargetNotOpened.png"
  fail "Add directory opened no scan-target dialog"
fi
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?
if [[ -x /usr/sbin/lighttpd && -f /usr/lib/lighttpd/mod_webdav.so ]]; then
  start_webdav "$s35" 'server.modules = ("mod_webdav", "mod_accesslog")' 'webdav.activate = "enable"' \
    "accesslog.filename = \"$s35/access.log\""
  # Text reports (the third file type) are what Ctrl+S offers first.
  sed -i 's|<LastReportType>[^<]*</LastReportType>|<LastReportType>2</LastReportType>|' "$XDG_CONFIG_HOME/Tolvane/Settings.xml"
  if [[ -z $dav_port ]]; then
    fail "lighttpd did not start: $(cat "$s35/error.log" 2>/dev/null)"
  elif PATH="$s35/bin:$PATH" start "$work/debug35-dav.txt" "$tree" && s35_open_popup; then
    s35_type_target "http://127.0.0.1:$dav_port/dav/"
    import -window "$popup" "$shots/ScanTargetWebDavCard.png" || fail "no picture of the WebDAV card"
    xdotool key --clearmodifiers Return
    wait_for 15 s35_popup_gone || fail "Return did not close the scan-target dialog"
    sleep 1
    log="$work/debug35-dav.txt"
    search dav33
    grep -q '"PROPFIND /dav/' "$s35/access.log" || fail "the WebDAV server was never asked: $(cat "$s35/access.log")"
    # Saving is offered once the list shows the search's rows.
    dialog=""
    for ((try = 0; try < 5; try++)); do
      xdotool windowactivate --sync "$wid" key --clearmodifiers ctrl+s
      wait_for 3 s35_find_save && break
    done
    if [[ -n $dialog ]]; then
      sleep 0.5
      xdotool windowactivate --sync "$dialog" key --clearmodifiers ctrl+a
      xdotool type --delay 20 "$s35/saved.txt"
      xdotool key --clearmodifiers Return
      wait_for 20 bash -c "[[ -s '$s35/saved.txt' ]]" || fail "the search was not saved as text"
      expected="$(find "$s35/root/dav" -type f -name '*dav33*' -printf '%f\n' | LC_ALL=C sort)"
      saved="$(s35_report_names "$s35/saved.txt")"
      [[ $saved == "$expected" ]] || fail "the saved WebDAV search lists:"$'\n'"$saved"$'\n---\n'"$expected"
    else
      fail "Ctrl+S opened no save dialog"
    fi
    xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
    wait_exit 30 || closing_failed $?
  else
    fail "Add directory opened no scan-target dialog for the WebDAV address"
  fi
  [[ -n $dav_pid ]] && { kill "$dav_pid" 2>/dev/null; wait "$dav_pid" 2>/dev/null; }
else
  echo "lighttpd's WebDAV module is missing: no WebDAV address is added in the scan-target dialog"
fi

# 36. The index server's settings dialog. A python3 HTTPS fake (its
# certificate from openssl req -x509) on 127.0.0.1 answers "/healthz"
# "Healthy", "/api/v1/ConnectionCheck" 200 and "/api/v1/index" and logs every
# request. With a registry of its own the user opens Options > Miscellaneous
# and its last command, "Connect with a Corehold service", ticks the box,
# types host and port, presses "Query fingerprint" (the server's thumbprint
# fills the edit; a picture is kept) and OK. After Alt+F4 the user registry
# file holds the thumbprint `openssl x509 -fingerprint -sha1` prints, without
# colons, and Settings.xml says the server is used, by name and port; the
# changed settings made the drive list ask for the server's indexed paths.
s36="$work/s36"
mkdir -p "$s36/registry"
cat >"$s36/fake.py" <<'PYTHON'
import http.server, ssl, sys
folder = sys.argv[1]
class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self, status, body, kind="text/plain"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def do_GET(self):
        with open(folder + "/requests.log", "a") as log:
            log.write("GET " + self.path + "\n")
        if self.path == "/healthz":
            self.answer(200, b"Healthy")
        elif self.path == "/api/v1/ConnectionCheck":
            self.answer(200, b"")
        elif self.path == "/api/v1/index":
            self.answer(200, b'[{"scanPath":"\\\\\\\\srv\\\\share\\\\"}]', "application/json")
        else:
            self.answer(404, b"")
    def log_message(self, *arguments):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(folder + "/cert.pem", folder + "/key.pem")
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(folder + "/port", "w") as port:
    port.write(str(server.server_address[1]))
server.serve_forever()
PYTHON
if openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=localhost -addext "subjectAltName=IP:127.0.0.1" -days 2 \
  -keyout "$s36/key.pem" -out "$s36/cert.pem" >/dev/null 2>&1; then
  python3 "$s36/fake.py" "$s36" &
  s36_fake=$!
  wait_for 20 test -s "$s36/port" || fail "the index server's fake did not start"
  s36_port="$(cat "$s36/port" 2>/dev/null)"
  s36_fp="$(openssl x509 -noout -fingerprint -sha1 -in "$s36/cert.pem" | sed 's/.*=//; s/://g')"
  TOLVANE_REGISTRY_ROOT="$s36/registry" start "$work/debug36.txt" "$tree" || exit 1
  xdotool windowactivate --sync "$wid" key --clearmodifiers alt+o
  sleep 0.5
  # "Miscellaneous" is the Options tab's third drop-down; its last entry is the command.
  xdotool mousemove --window "$wid" 220 41 click 1
  sleep 0.5
  xdotool key Up Return
  s36_dialog=""
  s36_find_dialog() { s36_dialog="$(xdotool search --onlyvisible --name '^Corehold$' 2>/dev/null | head -n 1)"; [[ -n $s36_dialog ]]; }
  if wait_for 10 s36_find_dialog; then
    xdotool windowactivate --sync "$s36_dialog"
    sleep 0.3
    # The check box has the focus; host and port follow it.
    xdotool key space Tab ctrl+a
    xdotool type --delay 20 "127.0.0.1"
    xdotool key Tab ctrl+a
    xdotool type --delay 20 "$s36_port"
    xdotool key --clearmodifiers alt+q
    s36_shown() { grep -q "GET /api/v1/ConnectionCheck" "$s36/requests.log" 2>/dev/null; }
    wait_for 20 s36_shown || fail "Query fingerprint reached the server with no connection check"
    sleep 1
    import -window "$s36_dialog" "$shots/CoreholdConfigurationDialog.png" || fail "no picture of the index server's dialog"
    xdotool windowactivate --sync "$s36_dialog" key Return
    wait_for 20 bash -c "! xdotool search --onlyvisible --name '^Corehold\$' >/dev/null 2>&1" ||
      fail "OK did not close the index server's dialog"
    wait_for 20 grep -q "GET /api/v1/index" "$s36/requests.log" ||
      fail "the drive list did not ask for the indexed paths after the change"
  else
    fail "Options > Miscellaneous > Connect with a Corehold service opened no dialog"
  fi
  xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
  wait_exit 30 || closing_failed $?
  kill "$s36_fake" 2>/dev/null
  grep -qx "\"IndexServerCertificateThumbprint\"=\"$s36_fp\"" <(tr -d '\r' <"$s36/registry/user/HKEY_CURRENT_USER.reg") ||
    fail "the user registry holds no thumbprint $s36_fp: $(grep IndexServerCertificateThumbprint "$s36/registry/user/HKEY_CURRENT_USER.reg")"
  s36_settings="$XDG_CONFIG_HOME/Tolvane/Settings.xml"
  [[ $(xmllint --xpath "string(//UseIndexServer)" "$s36_settings" 2>/dev/null) == True ]] ||
    fail "Settings.xml does not use the index server"
  [[ $(xmllint --xpath "string(//IndexServerName)" "$s36_settings" 2>/dev/null) == 127.0.0.1 ]] ||
    fail "Settings.xml names another index server"
  [[ $(xmllint --xpath "string(//IndexServerPort)" "$s36_settings" 2>/dev/null) == "$s36_port" ]] ||
    fail "Settings.xml holds another index server port"
  # The settings go back, so that no later start asks the server.
  sed -i 's|<UseIndexServer>True|<UseIndexServer>False|' "$s36_settings"
else
  fail "openssl could not make the index server's certificate"
fi

# 37. An update found and installed. The program runs from a folder of its
# own, laid out as the release tarball; a python3 http.server on 127.0.0.1
# (the update address given as policy value) answers version 99.0, and
# serves a tarball of that folder plus a marker file with its ".sig" made by
# `openssl pkeyutl -sign` with the test key whose public half the test
# build holds. Alt+P and "Check for updates" (by its place) show "Update
# Available" with V99.0; "Download Now and Install &Later" fetches it, and
# after Alt+F4 the folder equals what `tar -xzf` unpacks. Served again with
# a ".sig" of other bytes, the next start's update leaves the folder as it
# was, and the old folder of the first update is gone.
s37="$work/s37"
s37_key="$(cd "$(dirname "$0")/../.." && pwd)/tests/keys/update-test-key.pem"
mkdir -p "$s37/opt/tolvane" "$s37/srv/files" "$s37/expected" "$s37/search"
cp "$program" "$s37/opt/tolvane/tolvane"
cp -a "$s37/opt/tolvane" "$s37/release"
echo "99.0" >"$s37/release/marker"
tar -C "$s37/release" -cf - . | gzip -1 >"$s37/srv/files/tolvane-99.0.tar.gz"
tar -xzf "$s37/srv/files/tolvane-99.0.tar.gz" -C "$s37/expected"
s37_sign() {
  openssl pkeyutl -sign -rawin -digest sha256 -inkey "$s37_key" -in "$1" -out "$s37/srv/files/tolvane-99.0.tar.gz.sig"
}
s37_sign "$s37/srv/files/tolvane-99.0.tar.gz" || fail "the release could not be signed"
cat >"$s37/server.py" <<'PY'
import http.server, os, sys
root = sys.argv[1]
class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=root, **kwargs)
    def answer(self, body):
        if self.path.startswith("/functions/getCurrentVersion.php"):
            data = b"<update><version>99.0</version></update>"
            self.send_response(200)
            self.send_header("Content-Type", "text/xml")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            if body:
                self.wfile.write(data)
            return True
        if self.path.startswith("/functions/getUpdateDownloadURL.php"):
            self.send_response(302)
            self.send_header("Location", "/files/tolvane-99.0.tar.gz")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return True
        return False
    def do_GET(self):
        if not self.answer(True):
            super().do_GET()
    def do_HEAD(self):
        if not self.answer(False):
            super().do_HEAD()
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(sys.argv[2], "w") as port:
    port.write(str(server.server_address[1]))
server.serve_forever()
PY
python3 "$s37/server.py" "$s37/srv" "$s37/port" &
s37_server=$!
wait_for 20 test -s "$s37/port" || fail "the update server did not start"
s37_address="http://127.0.0.1:$(cat "$s37/port")"
s37_find_update() {
  dialog="$(xdotool search --onlyvisible --name '^Tolvane V' 2>/dev/null | head -n 1)"
  [[ -n $dialog ]]
}
# Starts the folder's program, asks for updates and answers "Install Later".
s37_update_later() {
  local installed=$program
  program="$s37/opt/tolvane/tolvane"
  start "$work/debug37$1.txt" "$s37/search" /UpdateServer "$s37_address"
  program=$installed
  [[ -n $wid ]] || return 1
  xdotool windowactivate --sync "$wid" key --clearmodifiers alt+p
  sleep 0.5
  xdotool mousemove --window "$wid" 500 43 click 1
  dialog=""
  if wait_for 60 s37_find_update; then
    sleep 0.5
    import -window "$dialog" "$shots/UpdateAvailable$1.png"
    xdotool windowactivate --sync "$dialog" key --clearmodifiers alt+l
    wait_for 20 bash -c "! xdotool search --onlyvisible --name '^Tolvane V' >/dev/null 2>&1" ||
      fail "Install Later did not close the update dialog"
  else
    fail "Check for updates showed no update dialog"
  fi
  # The download ends with the release kept for the end, or refused.
  wait_for 120 grep -qs "is installed when the program ends\|does not verify" "$work/debug37$1.txt" ||
    fail "the update's download did not end"
  xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
  wait_exit 180 || closing_failed $?
}
s37_update_later 1
diff -r "$s37/expected" "$s37/opt/tolvane" >/dev/null || fail "after the update the program's folder differs from the release"
[[ -f "$s37/opt/tolvane/marker" ]] || fail "the update's marker file is missing"

# The same release with a signature of other bytes.
echo "other bytes" >"$s37/other"
s37_sign "$s37/other"
cp -a "$s37/opt/tolvane" "$s37/before"
s37_update_later 2
diff -r "$s37/before" "$s37/opt/tolvane" >/dev/null || fail "a release with a wrong signature changed the program's folder"
[[ -e "$s37/opt/tolvane.old" ]] && fail "the folder replaced by the first update was not removed"
kill "$s37_server" 2>/dev/null

# 38. The list saved as a workbook, a PDF file and a printout. After a search,
# Ctrl+S offers the Excel type (the default last report type); a path ending
# in .xlsx and Enter write a workbook whose first sheet's column A holds
# exactly the names find lists, read by Debian's openpyxl; a second Ctrl+S to
# the same file adds a sheet and leaves the first as it was. Started with the
# PDF type as the last report type, the same to a .pdf file: pdftotext finds
# every name. With a CUPS of the test's own (one queue on an IPP Everywhere
# printer that writes its jobs into a folder), Ctrl+P and Enter in the print
# dialog print the list: the job holds the names and "Page 1".
s38="$work/s38"
mkdir -p "$s38/tree/sub" "$s38/bin"
touch "$s38/tree/xq33 alpha.txt" "$s38/tree/sub/xq33 beta.md" "$s38/tree/xq33_gamma.csv"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s/opened"\n' "$s38" >"$s38/bin/xdg-open"
chmod +x "$s38/bin/xdg-open"
s38_names="$(find "$s38/tree" -type f -name '*xq33*' -printf '%f\n' | LC_ALL=C sort)"
s38_find_save() {
  dialog="$(xdotool search --onlyvisible --name '^Save Search Results$' 2>/dev/null | head -n 1)"
  [[ -n $dialog ]]
}
s38_save_as() {
  xdotool windowactivate --sync "$wid" key --clearmodifiers ctrl+s
  dialog=""
  if wait_for 15 s38_find_save; then
    sleep 0.5
    import -window "$dialog" "$shots/$2.png"
    xdotool windowactivate --sync "$dialog" key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$1"
    xdotool key --clearmodifiers Return
    wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Save Search Results$' >/dev/null 2>&1" ||
      fail "Enter did not close the save dialog for $1"
  else
    fail "Ctrl+S opened no save dialog for $1"
  fi
}
# The sheets of the workbook, one line each: its title and the names below
# its "Name" caption in column A.
s38_sheets() {
  /usr/bin/python3 - "$1" <<'PY'
import openpyxl, sys
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    column = [c.value for c in ws["A"]]
    names = sorted(v for v in column[column.index("Name") + 1:] if v) if "Name" in column else []
    print(ws.title + "|" + ",".join(names))
PY
}
s38_expected="$(printf '%s\n' "$s38_names" | paste -sd, -)"
# The save dialog offers the last report type first; 23 (ffExcelSave) is the default.
sed -i 's|<LastReportType>[^<]*</LastReportType>|<LastReportType>23</LastReportType>|' "$XDG_CONFIG_HOME/Tolvane/Settings.xml"
PATH="$s38/bin:$PATH" start "$work/debug38.txt" "$s38/tree" xq33 || exit 1
wait_for 30 bash -c "grep -q '<SEARCH FINISHED' '$work/debug38.txt'" || fail "xq33 was not searched"
xdotool windowactivate --sync "$wid" key --clearmodifiers F3
sleep 0.5
s38_save_as "$s38/out.xlsx" MainWindowSaveExcel
wait_for 20 bash -c "[[ -s '$s38/out.xlsx' ]] && grep -qs out.xlsx '$s38/opened'" || fail "no workbook was written and opened"
first="$(s38_sheets "$s38/out.xlsx")"
[[ $(wc -l <<<"$first") -eq 1 && ${first#*|} == "$s38_expected" ]] ||
  fail "the workbook's names:"$'\n'"$first"$'\n---\n'"$s38_expected"
# The header line above the list counts the rows the list shows.
s38_count="$(wc -l <<<"$s38_names")"
s38_summary="$(/usr/bin/python3 - "$s38/out.xlsx" <<'PY'
import openpyxl, sys
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print("\n".join(str(c.value) for row in ws.iter_rows() for c in row if c.value and "found" in str(c.value)))
PY
)"
grep -q "\b$s38_count files found" <<<"$s38_summary" ||
  fail "the workbook's header does not count $s38_count files: $s38_summary"
s38_save_as "$s38/out.xlsx" MainWindowSaveExcelAgain
wait_for 20 bash -c "[[ \$(/usr/bin/python3 -c 'import openpyxl,sys; print(len(openpyxl.load_workbook(sys.argv[1]).sheetnames))' '$s38/out.xlsx' 2>/dev/null) == 2 ]]" ||
  fail "the second export added no sheet"
both="$(s38_sheets "$s38/out.xlsx")"
[[ $(tail -n 1 <<<"$both") == "$first" ]] || fail "the first sheet changed:"$'\n'"$both"$'\n---\n'"$first"
[[ $(head -n 1 <<<"$both") == *"|$s38_expected" ]] || fail "the added sheet's names:"$'\n'"$both"
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?

# The type is stored by its position: 19 is ffPdf.
sed -i 's|<LastReportType>[^<]*</LastReportType>|<LastReportType>19</LastReportType>|' "$XDG_CONFIG_HOME/Tolvane/Settings.xml"
grep -q '<LastReportType>19</LastReportType>' "$XDG_CONFIG_HOME/Tolvane/Settings.xml" ||
  fail "the settings hold no last report type to change"
PATH="$s38/bin:$PATH" start "$work/debug38b.txt" "$s38/tree" xq33 || exit 1
wait_for 30 bash -c "grep -q '<SEARCH FINISHED' '$work/debug38b.txt'" || fail "xq33 was not searched again"
xdotool windowactivate --sync "$wid" key --clearmodifiers F3
sleep 0.5
s38_save_as "$s38/out.pdf" MainWindowSavePdf
wait_for 20 bash -c "[[ -s '$s38/out.pdf' ]] && grep -qs out.pdf '$s38/opened'" || fail "no PDF file was written and opened"
s38_text="$(pdftotext -layout "$s38/out.pdf" - 2>&1)"
while IFS= read -r name; do
  grep -qF -- "$name" <<<"$s38_text" || fail "the PDF misses $name"
done <<<"$s38_names"
grep -q "Page 1" <<<"$s38_text" || fail "the PDF's page has no footer"

# Printing, when a CUPS of our own starts: its scheduler on a loopback port,
# one queue on ippeveprinter, which keeps the PDF of each job in its folder.
s38_cups="$s38/cups"
mkdir -p "$s38_cups/root/ppd" "$s38_cups/spool" "$s38_cups/cache" "$s38_cups/state" "$s38_cups/log" "$s38_cups/jobs"
s38_port=$((20000 + RANDOM % 20000))
s38_ipp_port=$((s38_port + 1))
printf '%s\n' "Listen 127.0.0.1:$s38_port" "DefaultAuthType None" "WebInterface No" \
  "<Location />" "  Order allow,deny" "  Allow all" "</Location>" \
  "<Policy default>" "  <Limit All>" "    Order deny,allow" "  </Limit>" "</Policy>" >"$s38_cups/root/cupsd.conf"
printf '%s\n' "ServerRoot $s38_cups/root" "RequestRoot $s38_cups/spool" "CacheDir $s38_cups/cache" \
  "StateDir $s38_cups/state" "TempDir $s38_cups/spool" "ErrorLog $s38_cups/log/error_log" \
  "AccessLog $s38_cups/log/access_log" "PageLog $s38_cups/log/page_log" \
  "FileDevice Yes" "Sandboxing Relaxed" >"$s38_cups/root/cups-files.conf"
chmod -R a+rwX "$s38_cups"
timeout 600 ippeveprinter -r off -f application/pdf -k -d "$s38_cups/jobs" -p "$s38_ipp_port" -n localhost s33printer \
  >"$s38_cups/log/ippeve" 2>&1 &
s38_ipp=$!
timeout 600 cupsd -f -c "$s38_cups/root/cupsd.conf" -s "$s38_cups/root/cups-files.conf" >"$s38_cups/log/cupsd" 2>&1 &
s38_cupsd=$!
# ippeveprinter needs DNS-SD (a running avahi-daemon); without it printing is not checked.
if wait_for 10 bash -c "(exec 3<>/dev/tcp/127.0.0.1/$s38_port) 2>/dev/null" &&
  wait_for 10 bash -c "(exec 3<>/dev/tcp/127.0.0.1/$s38_ipp_port) 2>/dev/null" &&
  CUPS_SERVER="127.0.0.1:$s38_port" lpadmin -p s33queue -E -v "ipp://127.0.0.1:$s38_ipp_port/ipp/print" -m everywhere \
    >"$s38_cups/log/lpadmin" 2>&1 &&
  CUPS_SERVER="127.0.0.1:$s38_port" lpadmin -d s33queue >>"$s38_cups/log/lpadmin" 2>&1; then
  xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
  wait_exit 30 || closing_failed $?
  CUPS_SERVER="127.0.0.1:$s38_port" PATH="$s38/bin:$PATH" start "$work/debug38c.txt" "$s38/tree" xq33 || exit 1
  wait_for 30 bash -c "grep -q '<SEARCH FINISHED' '$work/debug38c.txt'" || fail "xq33 was not searched for printing"
  xdotool windowactivate --sync "$wid" key --clearmodifiers F3
  sleep 0.5
  xdotool key --clearmodifiers ctrl+p
  s38_find_print() {
    dialog="$(xdotool search --onlyvisible --name '^Print' 2>/dev/null | grep -v "^$wid$" | head -n 1)"
    [[ -n $dialog ]]
  }
  if wait_for 20 s38_find_print; then
    sleep 1
    import -window "$dialog" "$shots/MainWindowPrintDialog.png"
    xdotool windowactivate --sync "$dialog" key --clearmodifiers Return
    s38_job() { find "$s38_cups/jobs" -type f -size +0 | head -n 1; }
    if wait_for 60 bash -c "[[ -n \$(find '$s38_cups/jobs' -type f -size +0 2>/dev/null | head -n 1) ]]"; then
      sleep 1
      s38_printed="$(pdftotext "$(s38_job)" - 2>&1)"
      while IFS= read -r name; do
        grep -qF -- "$name" <<<"$s38_printed" || fail "the printout misses $name"
      done <<<"$s38_names"
      grep -q "Page 1" <<<"$s38_printed" || fail "the printout has no footer"
    else
      fail "no print job reached the printer: $(tail -n 20 "$s38_cups/log/error_log" 2>/dev/null)"
    fi
  else
    fail "Ctrl+P opened no print dialog"
  fi
else
  echo "section 38: no CUPS with an IPP Everywhere printer of our own started; printing not checked ($(tail -qn 2 "$s38_cups/log/cupsd" "$s38_cups/log/ippeve" "$s38_cups/log/lpadmin" 2>/dev/null | tr '\n' ' '))"
fi
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?
kill "$s38_cupsd" "$s38_ipp" 2>/dev/null
wait "$s38_cupsd" "$s38_ipp" 2>/dev/null

# 39. Paths as text, and a saved search. "name:report", F3, Ctrl+A and
# Ctrl+G put the rows' paths on the clipboard, exactly find's paths joined by
# CR LF without a final break. Then "name:report" typed again, a click on the
# star at the query field's right, "Reports" typed into the name dialog and
# Return save the search; after a restart Settings.xml holds it, and its
# entry in the Home tab's "Save/Load search" gallery (by its place, as step 9
# clicks Start; Down and Return choose the first entry) puts "name:report"
# back into the search box.
s39="$work/s39"
mkdir -p "$s39/tree"
for name in report-a.txt report-b.txt report-c.md notes.txt; do echo "$name" >"$s39/tree/$name"; done
s39_paths="$(find "$s39/tree" -type f -name 'report*' | LC_ALL=C sort)"
s39_expected="$work/s39-expected"
printf '%s' "${s39_paths//$'\n'/$'\r\n'}" >"$s39_expected"
s39_find_name_dialog() {
  dialog="$(xdotool search --onlyvisible --name '^Add favorit$' 2>/dev/null | head -n 1)"
  [[ -n $dialog ]]
}
s39_stored() {
  xmllint --xpath "string(//*[@Type='TXQTFileMatchOptions'][Title='Reports']/SearchPattern)" \
    "$s39_config/Tolvane/Settings.xml" 2>/dev/null
}
# Settings of its own: the window at its first size, where the star is.
s39_config="$s39/config"
XDG_CONFIG_HOME="$s39_config" start "$work/debug39.txt" "$s39/tree" || exit 1
search "name:report"
xdotool windowactivate --sync "$wid"
# F3 takes the focus to the list once it has rows; until then it is tried again.
s39_copied_paths() {
  xdotool key --clearmodifiers F3
  sleep 0.3
  xdotool key --clearmodifiers ctrl+a ctrl+g
  sleep 0.3
  xclip -selection clipboard -o 2>/dev/null >"$work/s39-copied"
  # Every line ends in CR LF but the last, which ends in nothing; the lines
  # come in the list's order, which find's sorted paths need not share.
  local text
  text="$(tr -d '\r' <"$work/s39-copied" | LC_ALL=C sort)"
  printf '%s' "${text//$'\n'/$'\r\n'}" >"$work/s39-sorted"
  cmp -s "$work/s39-sorted" "$s39_expected" &&
    (($(tr -cd '\r' <"$work/s39-copied" | wc -c) == $(tr -cd '\n' <"$work/s39-copied" | wc -c))) &&
    (($(tr -cd '\n' <"$work/s39-copied" | wc -c) == $(printf '%s\n' "$s39_paths" | wc -l) - 1))
}
wait_for 10 s39_copied_paths ||
  fail "Ctrl+G copied:"$'\n'"$(od -c "$work/s39-copied" | head -n 20)"$'\n---\n'"$(od -c "$s39_expected" | head -n 20)"

# The query field's star, at its right end before the drop-down arrow.
xdotool mousemove --window "$wid" 272 154 click 1
search "name:report"
xdotool mousemove --window "$wid" 539 154 click 1
dialog=""
if wait_for 10 s39_find_name_dialog; then
  sleep 0.3
  import -window "$dialog" "$shots/SavedSearchNameDialog.png" || fail "no picture of the name dialog"
  xdotool windowactivate --sync "$dialog" key --clearmodifiers ctrl+a
  xdotool type --delay 40 "Reports"
  xdotool key --clearmodifiers Return
  wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Add favorit$' >/dev/null 2>&1" ||
    fail "Return did not close the name dialog"
else
  fail "the star opened no name dialog"
fi
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?
[[ "$(s39_stored)" == "name:report" ]] || fail "Settings.xml holds no saved search \"Reports\" of name:report"

XDG_CONFIG_HOME="$s39_config" start "$work/debug39b.txt" "$s39/tree" || exit 1
xdotool windowactivate --sync "$wid" key --clearmodifiers ctrl+a BackSpace
sleep 0.5
xdotool mousemove --window "$wid" 889 44 click 1
sleep 0.5
import -window root "$shots/SavedSearchesGallery.png" || fail "no picture of the saved-search gallery"
xdotool key --clearmodifiers Down Return
sleep 1
# Back in the search box: its text onto the clipboard.
xdotool mousemove --window "$wid" 272 154 click 1
sleep 0.3
xdotool key --clearmodifiers ctrl+a ctrl+c
sleep 0.3
loaded="$(xclip -selection clipboard -o 2>/dev/null)"
[[ $loaded == "name:report" ]] || fail "the saved search's entry put \"$loaded\" into the search box"
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?

# 40. The Azure application registration. With a registry of its own the
# user opens Options > Miscellaneous and its last command but one, "Connect with
# Sharepoint Online": the redirect edit's hint names the product's scheme (a
# picture is kept). The user types an application ID, Tab, a loopback
# redirect address and Return. After Alt+F4 the registry files hold exactly
# those values and the next start ticks the command (a picture of the open
# menu). Opened again and left with Escape, the registry files stay as they
# were.
s40="$work/s40"
mkdir -p "$s40/registry"
s40_id="7d1e5a3c-azure-app"
s40_uri="http://localhost:8400"
s40_dialog=""
s40_find_dialog() {
  s40_dialog="$(xdotool search --onlyvisible --name '^Azure Application Registration$' 2>/dev/null | head -n 1)"
  [[ -n $s40_dialog ]]
}
s40_dialog_closed() { ! xdotool search --onlyvisible --name '^Azure Application Registration$' >/dev/null 2>&1; }
# Opens the Miscellaneous drop-down of the Options tab; with "open", also its
# command.
s40_open() {
  xdotool windowactivate --sync "$wid" key --clearmodifiers alt+o
  sleep 0.5
  xdotool mousemove --window "$wid" 220 41 click 1
  sleep 0.5
  if [[ ${1:-} == open ]]; then xdotool key Up Up Return; fi
}
s40_values() { cat "$s40/registry"/*/*.reg 2>/dev/null | tr -d '\r' | grep -E '^"AAD(ApplicationID|RedirectURI)"='; }
TOLVANE_REGISTRY_ROOT="$s40/registry" start "$work/debug40.txt" "$tree" || exit 1
s40_open open
if wait_for 10 s40_find_dialog; then
  xdotool windowactivate --sync "$s40_dialog"
  sleep 0.5
  import -window "$s40_dialog" "$shots/AzureFrame.png" || fail "no picture of the Azure registration dialog"
  xdotool type --delay 20 "$s40_id"
  xdotool key Tab
  xdotool type --delay 20 "$s40_uri"
  xdotool key Return
  wait_for 10 s40_dialog_closed || fail "Return did not close the Azure registration dialog"
else
  fail "Options > Miscellaneous > Connect with Sharepoint Online opened no dialog"
fi
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?
[[ "$(s40_values | sort)" == "$(printf '"AADApplicationID"="%s"\n"AADRedirectURI"="%s"' "$s40_id" "$s40_uri")" ]] ||
  fail "the registry holds other Azure values: $(s40_values)"
mkdir -p "$s40/before"
cp -r "$s40/registry/." "$s40/before/"
TOLVANE_REGISTRY_ROOT="$s40/registry" start "$work/debug40b.txt" "$tree" || exit 1
s40_open
import -window root "$shots/AzureRegistrationChecked.png" || fail "no picture of the ticked command"
xdotool key Escape
sleep 0.3
s40_open open
if wait_for 10 s40_find_dialog; then
  xdotool windowactivate --sync "$s40_dialog"
  sleep 0.3
  xdotool type --delay 20 "discarded"
  xdotool key Escape
  wait_for 10 s40_dialog_closed || fail "Escape did not close the Azure registration dialog"
else
  fail "the Azure registration dialog did not open again"
fi
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?
while IFS= read -r -d '' s40_file; do
  cmp -s "$s40_file" "$s40/registry/${s40_file#"$s40/before/"}" ||
    fail "Escape changed the registry file ${s40_file#"$s40/before/"}"
done < <(find "$s40/before" -name '*.reg' -print0)

# 41. The File Operation dialog. Over a folder of three "old" files, a search
# for name:old, Ctrl+A in the list and the Operations tab's "File
# operations" (clicked where the ribbon shows it) open the "File Operation"
# dialog (a picture is kept). Move is chosen, a destination typed into its
# path row and Return run the move: find lists the files there and none at
# the source, and the rows are gone: with the clipboard emptied, Ctrl+A and
# Ctrl+C in the list leave it empty.
s41="$work/s41"
mkdir -p "$s41/src" "$s41/moved"
for name in "a.old.txt" "b old.txt" "old-c.md"; do echo "$name" >"$s41/src/$name"; done
s41_names="$(find "$s41/src" -type f -printf '%f\n' | LC_ALL=C sort)"
s41_find_dialog() {
  dialog="$(xdotool search --onlyvisible --name '^File Operation$' 2>/dev/null | head -n 1)"
  [[ -n $dialog ]]
}
s41_moved() { [[ "$(find "$s41/moved" -type f -printf '%f\n' | LC_ALL=C sort)" == "$s41_names" ]]; }
start "$work/debug41.txt" "$s41/src" || exit 1
search "name:old"
copy_list_expecting "$(find "$s41/src" -type f | LC_ALL=C sort)"
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+r
sleep 1
# "File operations" is the last command of the Organize group.
xdotool mousemove --window "$wid" 555 71 click 1
dialog=""
if wait_for 20 s41_find_dialog; then
  sleep 1
  import -window "$dialog" "$shots/FileOperationDialog.png" || fail "no picture of the File Operation dialog"
  xdotool windowactivate --sync "$dialog" key --clearmodifiers alt+m
  # The destination row lies under the operations, at the frame's top.
  xdotool mousemove --window "$dialog" 300 316 click 1
  xdotool key --clearmodifiers ctrl+a BackSpace
  xdotool type --delay 20 "$s41/moved"
  xdotool key --clearmodifiers Return
  wait_for 30 s41_moved || fail "the move left in the destination:"$'\n'"$(find "$s41/moved" -type f)"
  wait_for 30 bash -c "[[ -z \"\$(find '$s41/src' -type f)\" ]]" ||
    fail "the move left at the source:"$'\n'"$(find "$s41/src" -type f)"
  sleep 2
  printf '' | xclip -selection clipboard
  xdotool windowactivate --sync "$wid" key --clearmodifiers F3
  sleep 0.5
  xdotool key --clearmodifiers ctrl+a ctrl+c
  sleep 0.5
  [[ -z "$(clipboard_paths)" ]] || fail "the moved rows stay in the list:"$'\n'"$(clipboard_paths)"
else
  import -window root "$shots/FileOperationNotOpened.png"
  fail "File operations opened no File Operation dialog"
fi
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?

# 42. The preview pane. Over a folder with a text file (no final newline)
# that holds "needle" on line 300, "content:needle" finds it; F3 selects its
# row and the pane beside the list shows the text scrolled to the hit, which
# is highlighted in pure yellow (the window's picture holds RGB(255,255,0)).
# A click into the preview's text, Ctrl+A and Ctrl+C put exactly the file's
# text on the clipboard (cmp against the file).
s42="$work/s42"
mkdir -p "$s42/tree"
{
  for ((line = 1; line < 300; line++)); do printf 'filler line %d of the report\n' "$line"; done
  printf 'line 300 holds the needle here\n'
  for ((line = 301; line <= 320; line++)); do printf 'trailing line %d\n' "$line"; done
} | head -c -1 >"$s42/tree/haystack.txt"
s42_yellow_pixels() {
  convert "$1" -fill black +opaque 'rgb(255,255,0)' -fill white -opaque 'rgb(255,255,0)' -format '%[fx:mean*w*h]' info: 2>/dev/null
}
start "$work/debug42.txt" "$s42/tree" || exit 1
search "content:needle"
sleep 1
xdotool windowactivate --sync "$wid" key --clearmodifiers F3
s42_shot="$shots/MainWindowPreviewHighlight.png"
s42_highlighted() {
  import -window "$wid" "$s42_shot" 2>/dev/null || return 1
  local count
  count="$(s42_yellow_pixels "$s42_shot")"
  [[ -n $count ]] && (( ${count%.*} > 20 ))
}
wait_for 30 s42_highlighted || fail "the preview shows no highlighted hit (picture: $s42_shot)"
read -r _ _ s42_w s42_h <<<"$(geometry)"
# The preview's text: the pane's upper part, at the window's right.
xdotool mousemove --window "$wid" $((s42_w - 150)) $((s42_h / 2 - 40)) click 1
sleep 0.5
printf 'before' | xclip -selection clipboard -i
xdotool key --clearmodifiers ctrl+a
sleep 0.3
xdotool key --clearmodifiers ctrl+c
sleep 0.5
xclip -selection clipboard -o >"$s42/copied" 2>/dev/null
cmp -s "$s42/tree/haystack.txt" "$s42/copied" ||
  fail "Ctrl+A, Ctrl+C in the preview copied $(wc -c <"$s42/copied") bytes, not the file's $(wc -c <"$s42/tree/haystack.txt")"
xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
wait_exit 30 || closing_failed $?

# 43. A SharePoint site searched through Microsoft Graph. One python3 fake on
# an http port of 127.0.0.1 answers the site's probe with SharePoint's 401,
# the Azure AD token endpoint and Graph's search with five hits; the policy
# values point the authority and the Graph root there, with an application
# ID and the redirect address "http://localhost". The recording xdg-open
# answers the sign-in page: it sends the code with the page's state to the
# redirect address (curl). Started with the site's address, the user
# searches "name:report"; Ctrl+A, Ctrl+C copies exactly the hits' paths that
# grep -i picks, and Return on "Report.docx" hands the browser its folder's
# address with "/Report.docx?web=1". A picture of the hits is kept.
s43="$work/s43"
mkdir -p "$s43/bin"
# name, folder (as Graph links it: a library by its default view)
cat >"$s43/hits" <<'HITS'
Report.docx	/sites/a/Docs/Forms/AllItems.aspx
Quarterly-report.xlsx	/sites/a/Docs/Finance
notes.txt	/sites/a/Docs
OLD_REPORT.pdf	/sites/a/Docs/Archive
budget.xlsx	/sites/a/Docs/Finance
HITS
cat >"$s43/fake.py" <<'PY'
import http.server, json, sys
hits_file, port_file, log_file = sys.argv[1:4]
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def record(self):
        with open(log_file, "a") as log:
            log.write(self.command + " " + self.path + "\n")
    def reply(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def do_GET(self):
        self.record()
        if self.path.split("?")[0].endswith("/_api/Web/"):
            self.reply(401, b"", [("MicrosoftSharePointTeamServices", "16.0.0.0"),
                                  ("WWW-Authenticate", 'Bearer realm="e2e"')])
        else:
            self.reply(404)
    def do_POST(self):
        self.record()
        length = int(self.headers.get("Content-Length", "0"))
        self.rfile.read(length)
        root = "http://127.0.0.1:%d" % self.server.server_address[1]
        if self.path.endswith("/oauth2/v2.0/token"):
            answer = {"access_token": "e2e-graph-token", "token_type": "Bearer", "expires_in": 3600,
                      "refresh_token": "e2e-refresh-token"}
        elif self.path.startswith("/v1.0/search/query"):
            found = []
            with open(hits_file) as listed:
                for number, line in enumerate(listed):
                    name, link = line.rstrip("\n").split("\t")
                    folder = link[: -len("/Forms/AllItems.aspx")] if link.endswith("/Forms/AllItems.aspx") else link
                    found.append({"hitId": "hit%d" % number, "resource": {"fields": {
                        "filename": name, "path": root + folder + "/" + name, "parentlink": root + link,
                        "size": 1000 + number, "isContainer": False,
                        "lastModifiedTime": "2026-03-04T05:06:07Z", "created": "2025-01-02T03:04:05Z"}}})
            container = {"hits": found, "total": len(found), "moreResultsAvailable": False}
            answer = {"value": [{"searchTerms": [], "hitsContainers": [container]}]}
        else:
            self.reply(404)
            return
        self.reply(200, json.dumps(answer).encode(), [("Content-Type", "application/json")])
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(port_file, "w") as port:
    port.write(str(server.server_address[1]))
server.serve_forever()
PY
timeout 600 python3 "$s43/fake.py" "$s43/hits" "$s43/port" "$s43/requests" &
s43_server=$!
if wait_for 20 test -s "$s43/port"; then
  s43_root="http://127.0.0.1:$(cat "$s43/port")"
  # The opener records what it is handed; the sign-in page it answers as the
  # user's browser would, with a code and the page's state.
  cat >"$s43/bin/xdg-open" <<SH
#!/bin/bash
printf '%s\n' "\$1" >>"$s43/opened"
case "\$1" in
  */oauth2/v2.0/authorize\?*)
    query="\${1#*\?}"
    value() { printf '%s' "\$query" | tr '&' '\n' | sed -n "s/^\$1=//p" | head -n 1 | python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(sys.stdin.read()))'; }
    redirect="\$(value redirect_uri)"
    state="\$(value state)"
    curl -s -o /dev/null "\$redirect?code=e2e-code&state=\$state" &
    ;;
esac
SH
  chmod +x "$s43/bin/xdg-open"
  cut -f1,2 "$s43/hits" | while IFS=$'\t' read -r name link; do
    folder="${link%/Forms/AllItems.aspx}"
    echo "$s43_root$folder/$name"
  done | grep -i report | LC_ALL=C sort >"$s43/expected"
  if PATH="$s43/bin:$PATH" start "$work/debug43.txt" "$s43_root/sites/a" /AADApplicationID "0b7f4c61-5a3e-4c2b-9d11-2f0c1e9a7b55" \
    /AADRedirectURI "http://localhost" /AADAuthorityAddress "$s43_root" /MicrosoftGraphRoot "$s43_root"; then
    search "name:report"
    grep -q "^POST /v1.0/search/query" "$s43/requests" 2>/dev/null ||
      fail "Graph was not searched: $(cat "$s43/requests" 2>/dev/null)"
    s43_copied=""
    for ((try = 0; try < 20; try++)); do
      xdotool key --clearmodifiers F3
      sleep 0.5
      xdotool key --clearmodifiers ctrl+a ctrl+c
      sleep 0.5
      s43_copied="$(xclip -selection clipboard -o 2>/dev/null | tr -d '\r' | LC_ALL=C sort)"
      [[ $s43_copied == "$(cat "$s43/expected")" ]] && break
    done
    [[ $s43_copied == "$(cat "$s43/expected")" ]] ||
      fail "the copied hits differ from the fixture's:"$'\n'"$s43_copied"$'\n---\n'"$(cat "$s43/expected")"
    import -window "$wid" "$shots/SharePointSearch.png" || fail "no picture of the SharePoint hits"
    # Escape takes the focus from the list back to the search box.
    xdotool key --clearmodifiers Escape
    search "name:Report.docx"
    sleep 1
    xdotool key --clearmodifiers F3
    sleep 0.5
    xdotool key --clearmodifiers Return
    wait_for 10 grep -qxF "$s43_root/sites/a/Docs/Report.docx?web=1" "$s43/opened" ||
      fail "Return on Report.docx opened: $(grep -v authorize "$s43/opened" 2>/dev/null)"
    # One sign-in in the browser serves both searches and the opening.
    (($(grep -c '/oauth2/v2.0/authorize?' "$s43/opened") == 1)) ||
      fail "the browser was asked to sign in $(grep -c '/oauth2/v2.0/authorize?' "$s43/opened") times"
    xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
    wait_exit 30 || closing_failed $?
  fi
else
  fail "the SharePoint fake did not start"
fi
kill "$s43_server" 2>/dev/null
wait "$s43_server" 2>/dev/null

if ((failures > 0)); then
  cat "$work/stderr"
  exit 1
fi
echo "main window end to end: passed"
