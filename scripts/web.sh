#!/usr/bin/env bash
# Builds the browser version of the game into build-web/ and serves it on http://127.0.0.1:8080/.
#   bash scripts/web.sh [--build-only] [--port N]
# Installs what is missing first (Debian's emscripten and the source packages of the libraries); the libraries
# are built once per Debian version into ~/.cache/hop-on-web (HOP_ON_WEB_CACHE; see scripts/web-libs.sh).
# HOP_ON_WEB_BUILD names another output folder.
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=0
port=8080
while [[ $# -gt 0 ]]; do
    case "$1" in
        --build-only) build_only=1 ;;
        --port)
            port=${2:?--port needs a number}
            shift
            ;;
        *)
            echo "usage: scripts/web.sh [--build-only] [--port N]" >&2
            exit 1
            ;;
    esac
    shift
done

bash scripts/install-deps.sh
bash scripts/install-deps.sh --web

# The library sources come from Debian's source packages, which need a deb-src entry.
if ! apt-get source --download-only --print-uris libsdl2 >/dev/null 2>&1; then
    echo "Adding a deb-src entry for bookworm main"
    sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
        "${sudo[@]}" tee /etc/apt/sources.list.d/hop-on-src.sources >/dev/null
    "${sudo[@]}" apt-get update >/dev/null
fi

# Debian's emscripten runs its JavaScript tools with Debian's node modules.
export NODE_PATH=/usr/share/nodejs
jobs=${BUILD_JOBS:-$(nproc)}
out=${HOP_ON_WEB_BUILD:-build-web}
mkdir -p "$out"
BUILD_JOBS=$jobs bash scripts/web-libs.sh "$out/.libs-prefix"
prefix=$(cat "$out/.libs-prefix")

if ! emcmake cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOP_ON_WEB_PREFIX="$prefix" \
    >"$out/configure.log" 2>&1; then
    cat "$out/configure.log" >&2
    exit 1
fi
cmake --build "$out" -j "$jobs" --target scooter
python3 web/make_site.py "$out"

if [[ $build_only -eq 1 ]]; then
    echo "built $out/ (serve it with: bash scripts/web.sh)"
    exit 0
fi
echo "Hop On in the browser: http://127.0.0.1:${port}/"
exec python3 web/serve.py "$out" "$port"
