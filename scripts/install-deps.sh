#!/usr/bin/env bash
# Installs, from Debian's packages, whatever VelFrame needs to build, run and
# test and is not installed yet. Runs apt as root, or through sudo.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libxcb1-dev libxcb-shape0-dev libx11-dev libxext-dev libxtst-dev libxrender-dev
    fonts-ipafont-gothic fonts-dejavu-core
    xdg-utils qt6-wayland
    imagemagick # the Windows build makes the program's icon file
)
if [[ "${1:-}" == "--test" || "${1:-}" == "--bench" ]]; then
    packages+=(xvfb openbox x11-xserver-utils clang libclang-rt-14-dev desktop-file-utils appstream
               libxml2-utils picom # the configure test validates XML; the compositor test runs picom
               weston mutter kwin-wayland sway dbus-x11 # the Wayland tests run them nested in Xvfb
               mpv ffmpeg # the fit and Wayland tests play generated patterns
               mingw-w64 wine wine64 wine32:i386 nsis # the Windows build, its tests and installer
               locales # a Wine test compiles the ja_JP locale from its sources
               mmdebstrap) # the Debian 13 stage builds its root from Debian's archive
fi
if [[ "${1:-}" == "--bench" ]]; then
    packages+=(valgrind) # instruction counts of a drag step
fi

# 32-bit Wine (for the 32-bit Windows program) comes from Debian's i386 architecture.
added_i386=0
if [[ " ${packages[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    added_i386=1
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
if [[ $added_i386 -eq 1 ]]; then
    "${sudo[@]}" dpkg --add-architecture i386
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
