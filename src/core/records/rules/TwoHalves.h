// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>

namespace wiedhaak {

// Two halves of one loop on two threads. Used by the records only the removed used, whose passes over the
// records and their pointer lines it takes from 26 ms to 16 ms on the benchmark's 200 MB file (best of nine
// each; 10 ms of a 0.29 s run, 3.4 %).

// Below this many items of a loop of a few steps each (records, pointer lines), a second thread costs more
// than it spares.
inline constexpr std::size_t kWorthTwoThreads = std::size_t{1} << 16;

// Runs work(0) and work(1), which touch nothing the other writes: on two threads where the machine has
// more than one core and `worthIt`, one after the other otherwise. Throws what either threw, after both
// ended.
template <typename Work>
void InTwoHalves(bool worthIt, Work&& work) {
    std::exception_ptr otherError;
    std::thread other;
    if (worthIt && std::thread::hardware_concurrency() > 1) {
        try {
            other = std::thread([&work, &otherError] {
                try {
                    work(1);
                } catch (...) {
                    otherError = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // No second thread: this one does both.
        }
    }
    if (!other.joinable()) {
        work(0);
        work(1);
        return;
    }
    std::exception_ptr error;
    try {
        work(0);
    } catch (...) {
        error = std::current_exception();
    }
    other.join();
    if (error || otherError) {
        std::rethrow_exception(error ? error : otherError);
    }
}

}  // namespace wiedhaak
