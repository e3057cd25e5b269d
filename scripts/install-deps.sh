#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs to build, run and be tested.
# Idempotent: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libepoxy-dev libgl1-mesa-dri libglm-dev libbullet-dev
  nlohmann-json3-dev libstb-dev libfreetype-dev
  fonts-comfortaa fonts-quicksand fonts-dejavu-core
  libsqlite3-dev sqlite3 libimgui-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
)
if [[ "${1:-}" == "--test" ]]; then
  # clang and its runtime build the fuzz targets.
  packages+=(clang libclang-rt-14-dev)
  # sox measures the sound a windowed run writes through SDL's disk audio driver.
  packages+=(sox)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "error: these packages are missing and neither root nor sudo is available to install them:" >&2
  echo "  ${missing[*]}" >&2
  exit 1
fi

if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"; then
  echo "apt-get install failed; refreshing the package lists and trying once more" >&2
  if ! { "${sudo[@]}" apt-get update && "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"; }; then
    echo "error: could not install: ${missing[*]}" >&2
    echo "Install them by hand (apt-get install ${missing[*]}) and run this again." >&2
    exit 1
  fi
fi
