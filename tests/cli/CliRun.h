// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TempDir.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace wiedhaak::test {

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;

    // The last line written to stderr.
    std::string LastErrLine() const {
        std::string text = err;
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        return text.substr(text.rfind('\n') + 1);
    }
};

// Runs wiedhaak-cli with the arguments, standard input from stdinPath, and collects what it printed; with
// stdoutPath, standard output goes there instead. The program runs in the C locale, so that the system's
// reasons in its messages are the same on every machine, with the variables in `environment`
// ("NAME=value") set after that.
inline CliRun RunCli(const std::vector<std::string>& args, const std::string& stdinPath = "/dev/null",
                     const std::string& stdoutPath = {}, const std::vector<std::string>& environment = {}) {
    TempDir capture;
    const std::string outPath = stdoutPath.empty() ? capture.File("stdout") : stdoutPath;
    const std::string errPath = capture.File("stderr");
    pid_t pid = ::fork();
    if (pid == 0) {
        int in = ::open(stdinPath.c_str(), O_RDONLY);
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | (stdoutPath.empty() ? O_TRUNC : 0), 0600);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0) {
            ::_exit(127);
        }
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::setenv("LC_ALL", "C", 1);
        for (const std::string& variable : environment) {
            const std::size_t equals = variable.find('=');
            ::setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
        }
        std::vector<char*> argv{const_cast<char*>(WIEDHAAK_CLI_PATH)};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(WIEDHAAK_CLI_PATH, argv.data());
        ::_exit(127);
    }
    CliRun run;
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = stdoutPath.empty() ? ReadFile(outPath) : std::string();
    run.err = ReadFile(errPath);
    return run;
}

}  // namespace wiedhaak::test
