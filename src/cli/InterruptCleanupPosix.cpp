// SPDX-License-Identifier: GPL-3.0-or-later
#include "InterruptCleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace wiedhaak {

namespace {

char pendingName[4096];
std::atomic<bool> pending{false};

void OnSignal(int signal) {
    if (pending.load()) {
        ::unlink(pendingName);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

void RemoveOnInterrupt(const std::string& name) {
    if (name.size() >= sizeof pendingName) {
        return;
    }
    std::memcpy(pendingName, name.c_str(), name.size() + 1);
    pending.store(true);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

void ForgetOnInterrupt() {
    pending.store(false);
}

}  // namespace wiedhaak
