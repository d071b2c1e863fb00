#pragma once

namespace vantrel::preview {

// From now on this process starts no other: it may make threads, but fork, vfork, a clone that is
// no thread, execve and execveat fail (EPERM), and clone3 says it is not there (ENOSYS, so that
// the C library makes its threads with clone). Holds for its threads and cannot be undone. False
// when the kernel did not take it.
bool ForbidNewProcesses();

}  // namespace vantrel::preview
