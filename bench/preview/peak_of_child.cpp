// Runs a program as its child with what this process was given (its descriptors, its environment)
// and writes on descriptor 4 the child's process id once it has started, then, once it has ended,
// the most memory it had resident (its high-water mark, in KB, from the kernel). The measure counts
// the memory of the process the program was started from, so it is started from this small one
// rather than from a test or a benchmark that holds its fixtures. Exits as the child did.
//
//   peak_of_child PROGRAM [ARGUMENTS...]
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    // Ends with whoever started it, and takes its child along.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::fcntl(4, F_SETFD, FD_CLOEXEC);
    const pid_t child = ::fork();
    if (child < 0) return 2;
    if (child == 0) {
        ::execv(argv[1], argv + 1);
        ::_exit(127);
    }
    ::dprintf(4, "pid %d\n", int(child));
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) return 2;
    }
    ::dprintf(4, "peak %ld\n", usage.ru_maxrss);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
