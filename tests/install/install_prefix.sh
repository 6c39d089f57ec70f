#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed program from a folder
# outside the source tree: the bundled mannequin must be found beside the executable, and a
# headless export must work from there. The menu entry, its description and the manual page
# are checked where their tools are installed (scripts/bootstrap.sh --test installs them).
# Needs KARVEL_BUILD_DIR and KARVEL_SOURCE_DIR.
set -euo pipefail
build="${KARVEL_BUILD_DIR:?}"
source_dir="${KARVEL_SOURCE_DIR:?}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log" >&2; fail "cmake --install failed"; }
for file in bin/karvel share/karvel/mannequin/Karvel.xml share/karvel/mannequin/mannequin.obj \
    share/karvel/mannequin/Karvel.poses/standing.pose share/karvel/mannequin/hands/fist_l.pose \
    share/karvel/mannequin/Karvel-child.xml share/applications/org.karvel.Karvel.desktop \
    share/metainfo/org.karvel.Karvel.metainfo.xml share/mime/packages/karvel.xml \
    share/icons/hicolor/48x48/apps/karvel.png share/icons/hicolor/256x256/apps/karvel.png \
    share/doc/karvel/README.md share/doc/karvel/copyright share/doc/karvel/changelog.gz; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done

# Run from a folder that is neither the source tree nor the build, with no Karvel.xml in it.
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere"
cd "$elsewhere"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state"
"$prefix/bin/karvel" --info >"$work/info.out" 2>&1 || { cat "$work/info.out" >&2; fail "--info failed"; }
# The log names the figure file it opened: the installed one, not the source tree's.
installed_figure="$(cd "$prefix/share/karvel" && pwd -P)/mannequin/Karvel.xml"
grep -qF "Open file $installed_figure" "$work/info.out" || {
  head -3 "$work/info.out" >&2; fail "the installed program did not open $installed_figure"; }
if grep -qF "$source_dir/assets" "$work/info.out"; then
  fail "the installed program read the source tree's assets"
fi

# A pose file named alone opens on the figure it was saved for.
SDL_VIDEODRIVER=offscreen "$prefix/bin/karvel" --export "$elsewhere" --size 96x128 \
  "$prefix/share/karvel/mannequin/Karvel.poses/kneeling.pose" >"$work/export.out" 2>&1 || {
  cat "$work/export.out" >&2; fail "the installed program's export failed"; }
folder="$(ls -d "$elsewhere"/kneeling-* 2>/dev/null | head -1)"
[ -n "$folder" ] || { cat "$work/export.out" >&2; fail "no export folder"; }
for file in view.png mask.png depth.png pose.json pose.bvh pose.glb; do
  [ -s "$folder/$file" ] || fail "export without $file"
done
if ls "$prefix/share/karvel/mannequin" | grep -q '\.partial$'; then
  fail "the export wrote into the installed data"
fi

# CTRL+S on the bundled mannequin writes the user's own pose file, never into the installed
# data; CTRL+L reads it back.
if command -v xvfb-run >/dev/null; then
  printf 'karvel-input 2\n1 ctrl=1\n2 key_s=1\n3 key_s=0\n4 key_l=1\n5 key_l=0 ctrl=0\n7\nend\n' \
    >"$work/save.rec"
  xvfb-run -a -s "-screen 0 1280x1024x24" "$prefix/bin/karvel" --yes --play "$work/save.rec" \
    >"$work/save.out" 2>&1 || { cat "$work/save.out" >&2; fail "the installed program's CTRL+S run failed"; }
  own="$XDG_DATA_HOME/karvel/poses/mannequin/Karvel.pose"
  [ -f "$own" ] || { cat "$work/save.out" >&2; fail "CTRL+S did not write $own"; }
  grep -qF "pose read from \"$own\"" "$work/save.out" || fail "CTRL+L did not read $own"
  [ ! -e "$prefix/share/karvel/mannequin/Karvel.pose" ] || fail "CTRL+S wrote into the installed data"
fi

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/org.karvel.Karvel.desktop" ||
    fail "desktop-file-validate refused the menu entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.karvel.Karvel.metainfo.xml" ||
    fail "appstreamcli refused the metainfo file"
fi
if command -v update-mime-database >/dev/null; then
  # The pose type is known by its ending and by its first line.
  mkdir -p "$work/mime/packages"
  cp "$prefix/share/mime/packages/karvel.xml" "$work/mime/packages/"
  update-mime-database "$work/mime" 2>/dev/null || fail "update-mime-database refused karvel.xml"
  grep -q "application/x-karvel-pose" "$work/mime/globs2" || fail "no glob for pose files"
  grep -q "karvel-pose" "$work/mime/magic" || fail "no magic for pose files"
fi
if command -v help2man >/dev/null; then
  page="$prefix/share/man/man1/karvel.1.gz"
  [ -f "$page" ] || fail "no manual page installed"
  # Every option of --help is in the manual page.
  zcat "$page" >"$work/karvel.1"
  for option in $("$prefix/bin/karvel" --help | grep -oE '^  --[a-z-]+'); do
    grep -qF -- "${option//-/\\-}" "$work/karvel.1" || fail "manual page without $option"
  done
  if command -v man >/dev/null; then
    man -l "$work/karvel.1" >/dev/null 2>"$work/man.err" || fail "man cannot format the page"
  fi
fi
echo "installed and ran from $prefix"
