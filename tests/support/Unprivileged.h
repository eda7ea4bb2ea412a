#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace offroad::test {

// Whatever a test's child process said and how it ended.
struct ChildOutcome {
    int code = -1;         // exit code; -1 when it died of a signal
    std::string output;    // what the body put in its `output`
    bool skipped = false;  // privileges could not be dropped
};

// Runs `body` in a child process as a user whom file permissions bind. Tests run as root in CI,
// and root may open any file; the child then becomes `unprivilegedUser()`, so files and folders
// it must own are to be given to that user first.
ChildOutcome runUnprivileged(const std::function<int(std::string& output)>& body);

struct User {
    uid_t uid;
    gid_t gid;
};
// The user the child runs as: "nobody" under root, else the tests' own user.
User unprivilegedUser();

}  // namespace offroad::test
