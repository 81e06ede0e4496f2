#!/usr/bin/env bash
# Checks tarnwick as a user gets it: installs a finished build into a
# temporary prefix and runs the installed program, renders the installed
# manual page with warnings on, compares its synopsis with --help, then builds
# the Debian package as make package does, into the temporary folder, and
# inspects it.
#   tools/check_install.sh [build directory, default build/default]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}

fail() {
  echo "check_install: $*" >&2
  exit 1
}

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

echo "== install into a temporary prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
program="$prefix/bin/tarnwick"
page="$prefix/share/man/man1/tarnwick.1"
[ -x "$program" ] || fail "no bin/tarnwick under the prefix"
[ -f "$page" ] || fail "no share/man/man1/tarnwick.1 under the prefix"
for doc in copyright changelog.gz; do
  [ -f "$prefix/share/doc/tarnwick/$doc" ] || fail "no share/doc/tarnwick/$doc under the prefix"
done
# Installed stripped, as packaged: no symbols, debug information or compiler notes.
sections=$(readelf -S --wide "$program" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\).*/\1/p')
for section in .symtab .debug_info .comment; do
  ! grep -qxF "$section" <<<"$sections" || fail "the installed program keeps its $section section"
done
echo "installed: $(du -sb "$prefix" | cut -f1) bytes, the program $(stat -c %s "$program") bytes"

echo "== the installed program"
version=$("$program" --version)
[[ $version =~ ^tarnwick\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"
echo "$version"
# The manual page's example: Relative Humidity at 68 F with a dew point of 50 F.
status=0
printf '31\n68\n50\nn6' | "$program" >"$prefix/transcript" || status=$?
[ "$status" -eq 0 ] || fail "the transcript run ended with status $status"
report='RELATIVE HUMIDITY=  51.90 PERCENT'
grep -qxF "$report" "$prefix/transcript" || fail "the transcript lacks '$report'"
# Both stand in the manual page's example, as it renders.
rendered=$(groff -man -Tascii -P-cbou -rLL=200n "$page" 2>/dev/null | sed 's/^ *//')
for line in "printf '31\\n68\\n50\\nn6' | tarnwick" "$report"; do
  grep -qxF "$line" <<<"$rendered" || fail "the manual page's example lacks '$line'"
done
echo "transcript run: status 0, $(wc -l <"$prefix/transcript") lines, '$report'"

echo "== the manual page"
warnings=$(groff -ww -z -man "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns about the manual page:"$'\n'"$warnings"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns about the manual page:"$'\n'"$warnings"
# The synopsis, rendered as plain text on one long line, is --help's usage
# lines ("usage: tarnwick ..." and the "       tarnwick ..." under it), joined.
synopsis=$(groff -man -Tascii -P-cbou -rLL=200n "$page" 2>/dev/null |
           sed -n '/^SYNOPSIS$/,/^[A-Z]/{/^ /p}' | sed 's/^ *//; s/ *$//' | paste -sd' ')
usage=$("$program" --help |
        awk 'NR == 1 { sub(/^usage: /, ""); print; next } /^ +tarnwick / { sub(/^ +/, ""); print; next } { exit }' |
        paste -sd' ')
[ "$synopsis" = "$usage" ] || fail "the synopsis '$synopsis' differs from --help's '$usage'"
echo "synopsis: $synopsis"

echo "== the Debian package"
# Built as make package builds it, from the same configuration (so with the
# maintainer the builder named, or the project's own), but into a folder of
# its own: the build's package stays as it was.
packages="$prefix/package"
cpack --config "$build/CPackConfig.cmake" -B "$packages" >"$prefix/package.log" 2>&1 ||
  fail "could not build the package:"$'\n'"$(cat "$prefix/package.log")"
version_number=${version#tarnwick }
deb=$(ls "$packages"/tarnwick_"$version_number"_*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for path in ./usr/bin/tarnwick ./usr/share/man/man1/tarnwick.1.gz \
            ./usr/share/doc/tarnwick/copyright ./usr/share/doc/tarnwick/changelog.gz; do
  grep -qx "$path" <<<"$contents" || fail "the package lacks $path"
done
# Every shared library the program loads must come from a package it depends on.
owner_of() {  # the package that installed a file, under either name of a merged /usr
  local file
  for file in "$1" "$(realpath "$1")" "${1#/usr}" "/usr${1#/usr}"; do
    dpkg -S "$file" 2>/dev/null | sed -n '1s/:.*//p' | grep . && return 0
  done
  return 1
}
depends=$(dpkg-deb --field "$deb" Depends)
depended=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g')
for library in $(objdump -p "$build/tarnwick" | awk '$1 == "NEEDED" {print $2}'); do
  # awk reads to the end: leaving early would kill ldconfig with SIGPIPE.
  path=$(ldconfig -p | awk -v lib="$library" '$1 == lib && !found {print $NF; found = 1}')
  [ -n "$path" ] || fail "$library is not among the system's libraries"
  owner=$(owner_of "$path") || fail "no package owns $path"
  grep -qxF "$owner" <<<"$depended" || fail "$library comes from $owner, not in Depends: $depends"
done
architecture=$(dpkg-deb --field "$deb" Architecture)
[[ $architecture =~ ^(amd64|i386)$ ]] || fail "the package is for '$architecture', not amd64 or i386"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes; Depends: $depends"

echo "== lintian"
command -v lintian >/dev/null || fail "lintian is not installed (apt-get install lintian)"
# Every tag is shown, down to the pedantic ones; an error or a warning fails.
lintian -I --pedantic --fail-on error,warning "$deb" 2>&1 |
  grep -vxF 'running with root privileges is not recommended!' ||
  [ "${PIPESTATUS[0]}" -eq 0 ] || fail "lintian finds errors or warnings in $(basename "$deb")"
echo "lintian: no error, no warning"
