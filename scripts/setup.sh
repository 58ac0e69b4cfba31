# Shared by ./run and ./test: install what is missing, configure and build.
# Sourced, not run; expects the package list in $packages and what to build
# in $cmake_args.

set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$package")
    fi
done
if ((${#missing[@]})); then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Tockwell needs these Debian packages. Install them with:" >&2
        echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if ! apt-get install -y --no-install-recommends "${missing[@]}"; then
        apt-get update
        apt-get install -y --no-install-recommends "${missing[@]}"
    fi
fi

# Configure again only when the build folder is new or was set up for other
# options or packages (./run leaves out the test tools that ./test installs).
build=${TOCKWELL_BUILD_DIR:-build}
settings="${cmake_args[*]} ${TOCKWELL_CMAKE_ARGS:-} ${packages[*]}"
if [ ! -f "$build/build.ninja" ] || [ "$(cat "$build/.tockwell-settings" 2>/dev/null)" != "$settings" ]; then
    # shellcheck disable=SC2086
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cmake_args[@]}" ${TOCKWELL_CMAKE_ARGS:-}
    echo "$settings" >"$build/.tockwell-settings"
fi
