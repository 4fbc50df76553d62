#!/usr/bin/env bash
# Fails unless the .exe imports only DLLs that every Windows installation has.
#   check_windows_imports.sh FILE.exe
set -euo pipefail
system_dlls='^(kernel32|user32|gdi32|shell32|comctl32|comdlg32|advapi32|msvcrt|ole32)\.dll$'
imports=$(x86_64-w64-mingw32-objdump -p "$1" | awk '/DLL Name:/ {print $3}')
[ -n "$imports" ] || { echo "$1: no imports found" >&2; exit 1; }
status=0
while read -r dll; do
  if ! grep -qiE "$system_dlls" <<<"$dll"; then
    echo "$1 imports $dll, which Windows does not ship" >&2
    status=1
  fi
done <<<"$imports"
[ "$status" = 0 ] && echo "$1 imports only Windows DLLs: $(tr '\n' ' ' <<<"$imports")"
exit "$status"
