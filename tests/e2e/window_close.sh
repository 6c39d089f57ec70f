# Without --yes, as a user runs it: the window appears, the loading window is dismissed, and a
# window manager's close request (WM_DELETE_WINDOW) ends the program with status 0 and no
# output.
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}"

"$KARVEL_BINARY" >"$work/close.out" 2>"$work/close.err" &
karvel_pid=$!
wait_for 30 "a window titled \"Karvel 1.0\"" one_main_window

# There is no figure here: the loading window shows the error and waits for OK. Its close box
# counts as OK once loading has ended.
dismiss_loading_window

status=0
close_and_wait || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after the close request, not 0"
[ ! -s "$work/close.out" ] || fail "unexpected standard output"
echo "closed by WM_DELETE_WINDOW: exit status 0"
