#!/bin/sh
# The arm64 libraries that the aarch64 build links (ncurses, zlib,
# GoogleTest), unpacked from Debian's own arm64 packages into a folder of
# the build's: never installed through multiarch, which could upgrade the
# machine's own C library. The cross compiler brings the C and C++ libraries.
#
#   tools/arm64_sysroot.sh [FOLDER]      (build/arm64-sysroot by default)
#
# apt needs arm64's package lists, fetched once with
#   apt-get update -o APT::Architectures::=amd64 -o APT::Architectures::=arm64
# which changes nothing that dpkg installs.
set -eu
cd "$(dirname "$0")/.."
root=${1:-build/arm64-sysroot}
packages="libncurses-dev libncurses6 libncursesw6 libtinfo6 zlib1g zlib1g-dev libgtest-dev libgmock-dev"
if [ -f "$root/.complete" ] && [ "$(cat "$root/.complete")" = "$packages" ]; then
  exit 0
fi
rm -rf "$root"
mkdir -p "$root/debs"
debs=$(cd "$root/debs" && pwd)
list=""
for p in $packages; do list="$list $p:arm64"; done
# apt's download runs as the _apt user where it can: a folder it may write.
chmod 777 "$debs"
(cd "$debs" && apt-get download -o APT::Architectures::=amd64 -o APT::Architectures::=arm64 $list)
for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$root"; done
rm -rf "$debs"
echo "$packages" > "$root/.complete"
echo "arm64 libraries in $root"
