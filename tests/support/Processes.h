#pragma once

#include <sys/types.h>

// True once the process Pid is gone for good, ended and reaped (a zombie still counts as
// there); waits up to ten seconds for it.
bool ProcessGone(pid_t Pid);
