#!/usr/bin/env bash
# Runs the program as a user would and checks what start-up promises: the
# debug log's frame, exit codes of refused command lines, secrets kept out of
# the log and option overrides reaching the options file.
set -uo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config"
failures=0

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# expect <exit code> <text in stderr or ""> -- arguments...
expect() {
  local code="$1" message="$2"
  shift 3
  "$program" "$@" >"$work/out" 2>"$work/err"
  local actual=$?
  [[ $actual == "$code" ]] || fail "$* ended with $actual, not $code"
  [[ -z $message ]] || grep -qF "$message" "$work/err" || fail "$* did not say \"$message\": $(cat "$work/err")"
}

expect 0 "" -- /DEBUGLOG "$work/debug.txt"
grep -q "Command line: .*/DEBUGLOG" "$work/debug.txt" || fail "debug log lacks its command line"
[[ "$(tail -n 1 "$work/debug.txt" | tr -d '\r')" == *"Debug Log Terminated" ]] || fail "debug log not terminated"

expect 160 "Mandatory value missing" -- /USERNAME
expect 160 "Unable to convert \"bogus\"" -- /ThreadPriority bogus

expect 160 "" -- /PASSWORD s3cr3t /DEBUGLOG "$work/secret.txt"
grep -q "s3cr3t" "$work/secret.txt" && fail "password written to the debug log in clear"

# A password enciphered under the default key of "/ENCRYPTEDPASSWORD" (made
# independently from the cipher's documented layout) supplies the user; the
# same text changed in one character is refused. Neither the password nor
# the cipher text reaches the debug log.
enciphered="AfE8UXBFHdQdx09roSZBdaKucmwQiSd60vOstiljRt497UPYznGNMC4="
expect 0 "" -- /USERNAME someone /ENCRYPTEDPASSWORD "$enciphered" /DEBUGLOG "$work/enciphered.txt"
grep -qs "Startup-Pa55\|$enciphered" "$work/out" "$work/err" "$work/enciphered.txt" &&
  fail "enciphered password shown in clear"
expect 1 "damaged" -- /USERNAME someone /ENCRYPTEDPASSWORD "${enciphered/UXBF/UXBG}" /DEBUGLOG "$work/damaged.txt"
grep -qs "Startup-Pa55" "$work/out" "$work/err" "$work/damaged.txt" && fail "damaged password shown in clear"

# A password pasted with typographic quotation marks is refused, after a
# password switch or any other; the console names the refusal, never the
# password.
for switch in /PASSWORD /ThreadPriority; do
  expect 160 "Unsupported quotation marks: ********" -- "$switch" "„Pa55wort“" /DEBUGLOG "$work/quoted.txt"
  grep -qs "Pa55wort" "$work/out" "$work/err" "$work/quoted.txt" && fail "$switch: pasted password shown in clear"
done

expect 0 "" -- /ThreadPriority tpLowest /SaveSettings
grep -q "<ThreadPriority>1</ThreadPriority>" "$XDG_CONFIG_HOME/Tolvane/Settings.xml" ||
  fail "option override did not reach the options file"
# The program's options are the product's, saved without backup copies.
grep -q 'Type="TGlobalOptions"' "$XDG_CONFIG_HOME/Tolvane/Settings.xml" || fail "the options file is not the product's"
compgen -G "$XDG_CONFIG_HOME/Tolvane/Settings.bak*" >/dev/null && fail "the options file was backed up"

# Names that are no option are passed over, since the command line carries
# switches of other kinds too; they change nothing.
expect 0 "" -- /ThreadPriorty tpNormal /NoSuchOption 5 /SaveSettings
grep -q "<ThreadPriority>1</ThreadPriority>" "$XDG_CONFIG_HOME/Tolvane/Settings.xml" ||
  fail "a name that is no option changed the options"

# Console text is UTF-8 without a byte-order mark, in a file or a pipe alike:
# a terminal would show the mark and a pipe would pass it on.
"$program" --help >"$work/out" 2>"$work/err"
grep -qs "Tolvane V" "$work/out" "$work/err" || fail "--help did not name the program"
# Help in each of its spellings: the switches, one line each, on standard
# output, and a successful end; no options file is written for it.
rm -f "$XDG_CONFIG_HOME/Tolvane/Settings.xml"
for switch in --help -h "/?"; do
  expect 0 "" -- "$switch"
  for line in "/TRAY " "/MINIMIZED " "/MAXIMIZED " "/clipboard " "/close " "/DEBUGLOG <file> "; do
    grep -q "^  $line" "$work/out" || fail "$switch did not list $line: $(cat "$work/out")"
  done
  [[ -s $work/err ]] && fail "$switch wrote to standard error: $(cat "$work/err")"
done
[[ -e "$XDG_CONFIG_HOME/Tolvane/Settings.xml" ]] && fail "help wrote the options file"
for stream in out err; do
  [[ "$(head -c 3 "$work/$stream" | od -An -tx1 | tr -d ' \n')" == efbbbf ]] &&
    fail "standard $stream of --help starts with a byte-order mark"
done
[[ "$("$program" 2>/dev/null | head -c 3 | od -An -tx1 | tr -d ' \n')" == efbbbf ]] &&
  fail "piped standard output starts with a byte-order mark"

# The uninstaller's clean-up runs alone: with other switches, even ones that
# ask for a window or a saved options file, the program shows nothing, writes
# no options and exits.
rm -f "$XDG_CONFIG_HOME/Tolvane/Settings.xml"
expect 0 "" -- /UNINSTALL_ALL /TRAY /SaveSettings
grep -qs "Tolvane V" "$work/out" && fail "/UNINSTALL_ALL went on past the clean-up"
[[ -e "$XDG_CONFIG_HOME/Tolvane/Settings.xml" ]] && fail "/UNINSTALL_ALL wrote the options file"

exit $((failures > 0))
