#!/usr/bin/env bash
# The Windows installer under wine, silently as a deployment runs it: the
# programs land under the user's %LOCALAPPDATA%\Programs and start from
# there, .bmh and .til open in tavrel.exe's preview, and the uninstaller takes
# the keys and the files away again. Runs in the prefix wine_env_start made.
#
#   tests/windows_installer_test.sh build/windows/tavrel-<version>-win64.exe
set -euo pipefail
installer=$(realpath "$1")
classes='HKCU\Software\Classes'
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\tavrel'

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# The data of a key's default value, or of `name`; empty when there is none.
reg_value() { # key [name]
  local args=(/ve)
  [ $# -lt 2 ] || args=(/v "$2")
  wine reg query "$1" "${args[@]}" 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *[^ ].*REG_[A-Z_]* *//p' | head -n 1
}
key_exists() { wine reg query "$1" >/dev/null 2>&1; }

local_appdata=$(wine cmd /c echo %LOCALAPPDATA% | tr -d '\r')
install_dir="$local_appdata\\Programs\\tavrel"
unix_dir=$(winepath -u "$install_dir")
rm -rf "$unix_dir"

echo "== installing $(basename "$installer") with /S"
# Wine now and then ends a program before it has done anything, as the
# suites' runs under it show; the installer then gets one more run, said so.
status=0
wine "$installer" /S || status=$?
if ((status != 0)); then
  echo "wine ended the installer with status $status; running it once more" >&2
  wine "$installer" /S
fi
[ -f "$unix_dir/bin/tavrel.exe" ] || fail "no tavrel.exe in $install_dir\\bin"
[ -f "$unix_dir/bin/tavrel-cli.exe" ] || fail "no tavrel-cli.exe in $install_dir\\bin"

version=$(wine "$unix_dir/bin/tavrel-cli.exe" --version | tr -d '\r')
[[ "$version" == *tavrel* ]] || fail "the installed tavrel-cli.exe --version said '$version'"

window_program="$install_dir\\bin\\tavrel.exe"
for type in bmh til; do
  class=$(reg_value "$classes\\.$type")
  [ "$class" = "tavrel.$type" ] || fail ".$type names class '$class'"
  open=$(reg_value "$classes\\tavrel.$type\\shell\\open\\command")
  [ "$open" = "\"$window_program\" --preview \"%1\"" ] || fail "tavrel.$type opens with '$open'"
  icon=$(reg_value "$classes\\tavrel.$type\\DefaultIcon")
  [ "$icon" = "\"$window_program\",0" ] || fail "tavrel.$type has icon '$icon'"
done
[ "$(reg_value "$uninstall_key" InstallLocation)" = "$install_dir" ] ||
  fail "the uninstall entry does not name $install_dir"
start_menu=$(winepath -u "$(wine cmd /c echo %APPDATA% | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs")
[ -f "$start_menu/tavrel.lnk" ] || fail "no Start menu entry in the user's Start menu"
key_exists 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\tavrel' &&
  fail "the installer wrote to HKLM"

echo "== uninstalling with /S"
# The uninstaller copies itself away and returns at once; _?= keeps it in
# place and waits, and leaves only itself and its folder behind, which go here
# only if nothing else is left in it.
wine "$unix_dir/Uninstall.exe" /S "_?=$install_dir"
rm -f "$unix_dir/Uninstall.exe"
rmdir "$unix_dir" 2>/dev/null || true
for key in "$classes\\.bmh" "$classes\\.til" "$classes\\tavrel.bmh" "$classes\\tavrel.til" \
  "$uninstall_key"; do
  key_exists "$key" && fail "$key is still there"
done
[ ! -e "$unix_dir" ] || fail "$install_dir is still there: $(ls -R "$unix_dir")"
[ ! -e "$start_menu/tavrel.lnk" ] || fail "the Start menu entry is still there"

((failures == 0)) || { echo "$failures check(s) failed" >&2; exit 1; }
echo "the installer installs and uninstalls for one user"
