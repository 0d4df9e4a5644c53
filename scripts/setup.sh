#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test Velmorinth (xdotool types the
# keys that WebDriver cannot send); with --bench, also what `make bench` compares against (Chromium).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(libwebkit2gtk-4.1-dev libgtk-3-dev libcurl4-openssl-dev nlohmann-json3-dev libbrotli-dev brotli
  libcpp-httplib-dev libgtest-dev libbenchmark-dev pkg-config ca-certificates cmake g++ make
  openjdk-17-jdk-headless unzip xvfb xauth openbox webkit2gtk-driver imagemagick procps
  fonts-inter fonts-jetbrains-mono libx11-dev dpkg-dev file desktop-file-utils x11-utils xdotool)
if [ "${1:-}" = "--bench" ]; then
  packages+=(chromium)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

node_major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$node_major" -lt 20 ]; then
  echo "Node.js 20 or newer is needed to build the page (found $(node --version))." >&2
  exit 1
fi

# The page's packages, exactly as locked.
if [ ! -d ui/node_modules ] || [ ui/package-lock.json -nt ui/node_modules/.package-lock.json ]; then
  # The cache first: a registry that stalls mid-download must not hold the set-up for long.
  (cd ui && npm ci --no-audit --no-fund --prefer-offline --fetch-timeout=120000 --fetch-retries=4)
fi
