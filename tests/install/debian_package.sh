#!/usr/bin/env bash
# Makes the Debian package with cpack, checks its control fields and contents, runs the
# program unpacked from it, and lets lintian judge it where lintian is installed: no error.
# Needs KARVEL_BUILD_DIR.
set -euo pipefail
build="${KARVEL_BUILD_DIR:?}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v dpkg-deb >/dev/null || { echo "no dpkg-deb: skipped"; exit 0; }

(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb="$(ls "$work"/out/karvel_*.deb 2>/dev/null | head -1)"
[ -n "$deb" ] || { cat "$work/cpack.log" >&2; fail "no .deb made"; }

depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
# The libraries the program links, as dpkg-shlibdeps found them.
for package in libsdl2-2.0-0 libexpat1 libfreetype6 libfontconfig1 libpng16-16 libjpeg62-turbo \
    libstdc++6 fonts-liberation; do
  grep -q "\b$package\b" <<<"$depends" || fail "the package does not depend on $package"
done
dpkg-deb -c "$deb" >"$work/contents"
for file in ./usr/bin/karvel ./usr/share/karvel/mannequin/Karvel.xml \
    ./usr/share/applications/org.karvel.Karvel.desktop ./usr/share/man/man1/karvel.1.gz \
    ./usr/share/doc/karvel/copyright; do
  grep -qF " $file" "$work/contents" || fail "the package lacks $file"
done

# Unpacked anywhere, the program finds its data beside itself.
dpkg-deb -x "$deb" "$work/root"
(cd "$work" && XDG_CONFIG_HOME="$work/config" "$work/root/usr/bin/karvel" --info) >"$work/info.out" 2>&1 || {
  cat "$work/info.out" >&2; fail "the packaged program's --info failed"; }
grep -qF "Open file $work/root/usr/share/karvel/mannequin/Karvel.xml" "$work/info.out" || {
  head -3 "$work/info.out" >&2; fail "the packaged program did not open its own mannequin"; }

if command -v lintian >/dev/null; then
  lintian --allow-root "$deb" >"$work/lintian.out" 2>&1 || true
  cat "$work/lintian.out"
  if grep -q '^E:' "$work/lintian.out"; then fail "lintian reports errors"; fi
fi
echo "package $deb made and checked"
