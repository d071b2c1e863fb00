/*
 * Installs a seccomp filter that lets this process and all its threads make threads but not new
 * processes. The architecture is checked first, then x32 numbers, then clone3, the exec and fork
 * calls, and clone by its flags. no_new_privs must be set before the filter, or an unprivileged
 * process cannot install it.
 */
#include "platform/preview/NoNewProcesses.h"

#include <cerrno>
#include <cstddef>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vantrel::preview {

namespace {

#if defined(__x86_64__)
// A call made under another ABI uses other numbers, so the filter kills the process instead of
// judging it.
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
#error "the render process's filter knows no system calls of this machine"
#endif

// The x32 calls of an x86-64 kernel carry this bit; none is allowed.
constexpr unsigned kX32 = 0x40000000;

constexpr sock_filter statement(unsigned short code, unsigned value) { return BPF_STMT(code, value); }
constexpr sock_filter jump(unsigned short code, unsigned value, unsigned char yes, unsigned char no) {
    return BPF_JUMP(code, value, yes, no);
}

// BPF_ABS loads 32 bits from these offsets into seccomp_data.
constexpr unsigned kNumber = offsetof(seccomp_data, nr);
constexpr unsigned kArchitecture = offsetof(seccomp_data, arch);
// The low half of clone's flags, where CLONE_THREAD is.
constexpr unsigned kFlags = offsetof(seccomp_data, args);

}  // namespace

bool ForbidNewProcesses() {
    // Jump distances count the instructions skipped. execve's 7, and the 6, 5 and 4 after it, all
    // land on the second EPERM return, and clone's 4 lands on ALLOW. Adding a line means
    // recounting them. Where fork or vfork is not defined, a comparison with a number no call has
    // keeps the count the same.
    const sock_filter program[] = {
        statement(BPF_LD | BPF_W | BPF_ABS, kArchitecture),
        jump(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        statement(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        statement(BPF_LD | BPF_W | BPF_ABS, kNumber),
        jump(BPF_JMP | BPF_JGE | BPF_K, kX32, 0, 1),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 0, 1),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_execve, 7, 0),
        jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_execveat, 6, 0),
#if defined(__NR_fork)
        jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_fork, 5, 0),
#else
        jump(BPF_JMP | BPF_JEQ | BPF_K, 0xffffffff, 5, 0),
#endif
#if defined(__NR_vfork)
        jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_vfork, 4, 0),
#else
        jump(BPF_JMP | BPF_JEQ | BPF_K, 0xffffffff, 4, 0),
#endif
        jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 0, 4),
        // clone: a thread only.
        statement(BPF_LD | BPF_W | BPF_ABS, kFlags),
        jump(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 2, 0),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    // The length is the number of instructions. The kernel only reads the program.
    sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), const_cast<sock_filter*>(program)};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    // TSYNC applies the filter to every thread at once. If a thread cannot be synced, the call
    // returns that thread's id instead of 0, which counts as failure here.
    return ::syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &filter) == 0;
}

}  // namespace vantrel::preview
