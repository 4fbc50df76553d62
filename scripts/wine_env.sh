# Sourced by ./test.sh: a private wine prefix under build/, kept quiet, with a
# persistent wineserver so that each test process starts in milliseconds
# instead of seconds, and Japanese fonts for the window's texts.
#
#   wine_env_start BUILD_DIR     creates or reuses BUILD_DIR/wine-prefix, starts the server
#   wine_env_stop                stops the server (also on exit, through a trap)

wine_env_start() {
  local build_dir=$1
  export WINEPREFIX="$build_dir/wine-prefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installers
  mkdir -p "$WINEPREFIX"
  wineserver -p
  trap wine_env_stop EXIT
  # The first start builds the prefix; later ones only wake it.
  wine cmd /c exit
  wine_env_fonts
  wine_env_desktop_ends
}

# The steps above may run without a display. The desktop process they start
# would then serve every later window of the prefix without one, even those
# of programs run on a display; it ends on its own a moment after its last
# window has gone, and windows opened after that get a desktop of their own.
wine_env_desktop_ends() {
  local pid i
  for ((i = 0; i < 100; i++)); do
    local running=0
    for pid in $(pgrep -f 'explorer\.exe /desktop' || true); do
      if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
        running=1
      fi
    done
    ((running)) || return 0
    sleep 0.1
  done
  echo "wine_env: the prefix's desktop process did not end" >&2
  return 1
}

wine_env_stop() {
  if [ -n "${WINEPREFIX:-}" ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
  fi
}

# The window's font and the boxes' Japanese texts, drawn with IPA fonts.
# Written as a UTF-16 .reg file: names typed on a command line pass through
# the ANSI code page, which turns the full-width ones into "?".
wine_env_fonts() {
  local reg="$WINEPREFIX/tavrel-fonts.reg"
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    printf '"MS UI Gothic"="IPAGothic"\r\n'
    printf '"MS Gothic"="IPAGothic"\r\n'
    printf '"ＭＳ ゴシック"="IPAGothic"\r\n'
    printf '"MS PGothic"="IPAPGothic"\r\n'
    printf '"ＭＳ Ｐゴシック"="IPAPGothic"\r\n'
  } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$reg"
  wine regedit /S "$(winepath -w "$reg")"
}
