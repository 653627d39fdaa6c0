/*
 * Polls the pid with signal 0 every 50 ms, 200 times, until ESRCH.
 */
#include "support/Processes.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

bool ProcessGone(pid_t Pid) {
    for (int i = 0; i < 200; ++i) {
        if (kill(Pid, 0) != 0 && errno == ESRCH)
            return true;
        usleep(50000);
    }
    return false;
}
