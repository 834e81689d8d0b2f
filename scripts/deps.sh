#!/usr/bin/env bash
# Installs whatever the build, the tests and the benchmarks need and this machine lacks
# (Debian 12). Safe to run again: it installs only missing packages.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config clang
    juce-modules-source
    zlib1g-dev libpng-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxcursor-dev
    libxrandr-dev libxinerama-dev libxext-dev libcurl4-openssl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fontconfig-config fonts-dejavu-core xvfb xauth
    imagemagick
    python3 openssl libssl-dev
    xdotool openbox x11-utils bc
)
if [[ "${1:-}" == "--bench" ]]; then
    packages+=(libfftw3-dev libzita-convolver-dev sox)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    $sudo apt-get -o DPkg::Lock::Timeout=300 update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=300 install -y -qq \
        --no-install-recommends "${missing[@]}"
fi
