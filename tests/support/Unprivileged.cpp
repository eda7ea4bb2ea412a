/*
 * Runs a test body in a forked child without root rights and brings its output and exit code back
 * through a pipe. The parent reads to end of file before it waits, so output larger than the pipe
 * holds cannot block both.
 */
#include "support/Unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace offroad::test {

namespace {

constexpr uid_t kNobody = 65534;
// Reserved: a body returning this code itself would count as skipped.
constexpr int kCannotDrop = 77;

}  // namespace

User unprivilegedUser() {
    if (geteuid() == 0) return {kNobody, kNobody};
    return {geteuid(), getegid()};
}

ChildOutcome runUnprivileged(const std::function<int(std::string& output)>& body) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    // Pending stdio text would otherwise be copied into the child and could be printed twice.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        int code = kCannotDrop;
        std::string output;
        const User user = unprivilegedUser();
        // The uid goes last: without root the two group calls would be refused.
        if (geteuid() != 0 ||
            (setgroups(0, nullptr) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0)) {
            try {
                code = body(output);
            } catch (const std::exception& e) {
                output += std::string("child threw: ") + e.what();
                code = 99;
            }
        }
        for (std::size_t done = 0; done < output.size();) {
            ssize_t n = ::write(pipeFds[1], output.data() + done, output.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        _exit(code);
    }
    // While the parent held this end open, its read loop would never see end of file.
    close(pipeFds[1]);
    ChildOutcome outcome;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        outcome.output.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.skipped = outcome.code == kCannotDrop;
    return outcome;
}

}  // namespace offroad::test
