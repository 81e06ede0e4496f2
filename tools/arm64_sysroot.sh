#!/bin/sh
# The arm64 libraries that the aarch64 build links (ncurses, zlib,
# GoogleTest), unpacked from Debian's own arm64 packages into a folder of
# the build's: never installed through multiarch, which could upgrade the
# machine's own C library. The cross compiler brings the C and C++ libraries.
#
#   tools/arm64_sysroot.sh [FOLDER]      (build/arm64-sysroot by default)
#
# apt needs arm64's package lists, fetched with
#   apt-get -o APT::Architectures::=amd64 -o APT::Architectures::=arm64 update
# which installs nothing and leaves dpkg's architectures as they are (a
# later plain apt-get update drops them again).
set -eu
cd "$(dirname "$0")/.."
root=${1:-build/arm64-sysroot}
version=2
packages="libncurses-dev libncurses6 libncursesw6 libtinfo6 zlib1g zlib1g-dev libgtest-dev libgmock-dev"
if [ -f "$root/.complete" ] && [ "$(cat "$root/.complete")" = "$version $packages" ]; then
  exit 0
fi
arm64="-o APT::Architectures::=amd64 -o APT::Architectures::=arm64"
list=""
for p in $packages; do list="$list $p:arm64"; done
# shellcheck disable=SC2086
if ! apt-cache $arm64 show $list >/dev/null 2>&1; then
  echo "arm64_sysroot: apt has no arm64 package lists; fetch them with" >&2
  echo "  apt-get $arm64 update" >&2
  exit 1
fi
new="$root.new"
rm -rf "$new"
mkdir -p "$new/debs"
debs=$(cd "$new/debs" && pwd)
# apt's download runs as the _apt user where it can: a folder it may write.
chmod 777 "$debs"
# shellcheck disable=SC2086
(cd "$debs" && apt-get download $arm64 $list)
for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$new"; done
rm -rf "$debs"
# A development link such as libz.so -> /lib/aarch64-linux-gnu/libz.so.1
# names the machine's root: it is made to point inside the sysroot, or the
# linker would find no shared library and take the static one.
rm -rf "$root"
mv "$new" "$root"
top=$(cd "$root" && pwd)
find "$root" -type l | while read -r link; do
  target=$(readlink "$link")
  case $target in
    /*) ln -sfn "$top$target" "$link" ;;
  esac
done
echo "$version $packages" > "$root/.complete"
echo "arm64 libraries in $root"
