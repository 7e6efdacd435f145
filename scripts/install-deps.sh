#!/usr/bin/env bash
# Installs, with apt-get, every Debian package that building, running and
# testing the system needs. Does nothing when all of them are present.
set -euo pipefail

PACKAGES=(
  # build tools
  build-essential cmake ninja-build ccache pkg-config git
  clang-14 libclang-rt-14-dev clang-format-14 lld
  # libraries
  libssl-dev libcrypto++-dev
  libboost-regex-dev libboost-filesystem-dev libboost-locale-dev libboost-thread-dev
  libicu-dev libwebsockets-dev zlib1g-dev libxxhash-dev libjemalloc-dev
  # the desktop client: Qt 6 and the system keyring through the Secret Service
  qt6-base-dev qt6-svg-dev qt6-tools-dev qt6-l10n-tools qtkeychain-qt6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  locales-all
  # a font with the Japanese letters, for the client's Japanese translation,
  # and Qt's own translations, for the standard buttons of its dialogs
  fonts-ipafont-gothic qt6-translations-l10n
  # outside tools the tests and benchmarks compare against
  openssl openssh-client openssh-server putty-tools argon2 rsync xxhash rhash python3 python3-cryptography python3-bcrypt strace
  inotify-tools
  # access-list entries for the tests of a mapped session refused by one
  acl
  # real WebSocket peers and HTTP proxies; network namespaces for the link emulator
  python3-websockets tinyproxy squid apache2-utils iproute2
  # headless GUI tests: a virtual X server, input driven from outside and
  # screenshots of its screen (xwd)
  xvfb xdotool x11-apps
  # a real Secret Service for the keyring tests: gnome-keyring in a D-Bus
  # session of the test's own, looked at with Python's secretstorage
  gnome-keyring libsecret-1-0 dbus dbus-x11 python3-secretstorage
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
