# Sourced by ./test.sh and ./run.sh: installs the Debian packages a step needs
# when they are missing.

ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  ((${#missing[@]} == 0)) && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "error: missing packages (${missing[*]}) and no root to install them" >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# What building the core, the command line and their tests takes: CLI11
# parses tavrel-cli's command line, nlohmann-json writes info's JSON, and
# help2man makes the man page from tavrel-cli's help; libpng writes the
# thumbnailer's PNG files and rsvg-convert draws the file types' icons;
# python3-dev builds the Python package's extension.
BUILD_PACKAGES=(g++ make cmake libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  nlohmann-json3-dev help2man libpng-dev librsvg2-bin python3-dev)
# What the Linux window takes to build, run and be tested headless.
WINDOW_PACKAGES=(qt6-base-dev qt6-translations-l10n libgl-dev libx11-dev xvfb xauth x11-utils
  xdotool fonts-ipafont-gothic)
# What building the Windows programs and testing them under wine takes: the
# mingw-w64 compilers, wine, Debian's GoogleTest source (built for Windows),
# the locale sources for a ja_JP.UTF-8 locale (code page 932 under wine), and
# iconv for the UTF-16 registry file; the Linux build's Qt drag source and
# ImageMagick's BMP files for the test that drags files onto the window.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine wine64 googletest locales libc-bin xvfb
  fonts-ipafont-gothic openbox x11-utils xdotool wmctrl qt6-base-dev libx11-dev imagemagick)
# What the tests take beyond building: ImageMagick writes BMP files as other
# programs do and reads the frame files we write back.
# python3 checks info's JSON, script (bsdutils) gives tavrel-cli a terminal,
# desktop-file-validate checks the desktop entry; the Python package's suite
# runs under pytest with Pillow and numpy; openbox manages the windows while
# files are dragged onto the Linux window.
TEST_PACKAGES=(clang-format imagemagick python3 bsdutils desktop-file-utils python3-pil
  python3-numpy python3-pytest openbox)
# What making and checking the .deb takes (./package.sh).
PACKAGE_PACKAGES=(dpkg-dev file desktop-file-utils)
# What checking the installed .deb as a desktop sees it takes: the MIME and
# icon databases with the triggers that rebuild them, xdg-mime (which asks
# File::MimeInfo's mimetype for a file's type), gio, and ImageMagick to read
# the thumbnails; pkg-config to build the examples against the installed library;
# Pillow to open a TIL through the installed Python package.
DESKTOP_TEST_PACKAGES=(shared-mime-info hicolor-icon-theme xdg-utils libfile-mimeinfo-perl
  libglib2.0-bin imagemagick python3 pkgconf python3-pil)
# What building the Windows installer takes: makensis.
INSTALLER_PACKAGES=(nsis)
# What remaking the window's screenshot for the README takes, beyond the above.
SCREENSHOT_PACKAGES=(openbox imagemagick)
# What the fuzz targets take (clang with libFuzzer and the sanitizer runtimes).
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
