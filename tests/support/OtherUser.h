#pragma once

#include <cerrno>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantrel::test {

// Another user of the machine, as the tests meet one: Debian's nobody, in the group users.
inline constexpr uid_t kOtherUser = 65534;
inline constexpr gid_t kOtherGroup = 100;

// Only root can act as another user; a test run by an ordinary user leaves those cases out.
inline bool CanActAsOtherUser() { return ::geteuid() == 0; }

// Runs work in a child process as the other user, in the other group alone, and gives its exit
// code (-1 when it did not end by itself). The child does only what is safe after fork: plain
// system calls and the project's own code, no window.
template <typename Work>
int AsOtherUser(Work&& work) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const gid_t group = kOtherGroup;
        if (::setgroups(1, &group) != 0 || ::setgid(group) != 0 || ::setuid(kOtherUser) != 0) ::_exit(99);
        ::_exit(work());
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vantrel::test
