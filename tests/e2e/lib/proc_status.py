"""A running process's status field read from /proc, shared by the long runs' watchers."""


def status_kb(pid, field):
    """The field's value in kB (VmRSS, VmHWM, ...), or None once the process has gone."""
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None
