# When no OpenGL window can be made (here: the GL library cannot be loaded), the box
# "can't init OpenGL.(1)" under "ERROR" (printed with --yes) and exit status 255.
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}"

status=0
SDL_OPENGL_LIBRARY=/nonexistent/libGL.so.1 timeout 30 "$KARVEL_BINARY" --yes --frames 1 \
  >"$work/glfail.out" 2>"$work/glfail.err" || status=$?
[ "$status" -ne 124 ] || fail "Karvel still ran after 30 s without OpenGL"
[ "$status" -eq 255 ] || fail "exit status $status without OpenGL, not 255"
grep -qx "ERROR: can't init OpenGL.(1)" "$work/glfail.err" ||
  fail "no line \"ERROR: can't init OpenGL.(1)\" on standard error"
! grep -q '^multisample:' "$work/glfail.out" || fail "start-up went on after the failure"
cat "$work/glfail.err"
echo "exit status 255"
