# The sample limit comes from --samples, else from the settings file's samples=N, else the
# default tries; the run says what it asked for and what it was granted (Xvfb offers 4 or 0).
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}" "${KARVEL_SOURCE_DIR:?}"
figure="$KARVEL_SOURCE_DIR/assets/mannequin/Karvel.xml"
settings="$XDG_CONFIG_HOME/karvel/settings.ini"

run() {  # run NAME OPTIONS...: one frame, standard output in NAME.out
  local name="$1"
  shift
  timeout 120 "$KARVEL_BINARY" --yes --frames 1 "$@" "$figure" >"$work/$name.out" \
    2>"$work/$name.err" || fail "$name: exit status $?"
}
says() {  # says NAME LINE: NAME.out has exactly that line
  grep -qxF "$2" "$work/$1.out" || fail "$1: no line \"$2\" in its output"
}

rm -rf "$XDG_CONFIG_HOME"
run defaults
says defaults "multisample: 4 samples"
! grep -q '^samples:' "$work/defaults.out" || fail "defaults: a limit reported where none was set"

mkdir -p "$(dirname "$settings")"
printf '[karvel]\nversion=1\nsamples=0\n' >"$settings"
run from_file
says from_file "multisample: none"
says from_file "samples: at most 0 asked by the settings file, 0 granted"

# The command line wins over the file.
run command_line --samples 4
says command_line "multisample: 4 samples"
says command_line "samples: at most 4 asked by the command line, 4 granted"

# A wrong count is ignored (the rest of the file still holds), with one line saying so: the
# default tries.
printf '[karvel]\nversion=1\nsamples=5\n' >"$settings"
run broken_file
says broken_file "multisample: 4 samples"
grep -q 'samples must be 0, 2, 4, 8 or 16' "$work/broken_file.err" ||
  fail "broken_file: no word on the wrong count on standard error"
echo "ok: default, settings file, command line and a broken file"
