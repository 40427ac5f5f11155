// The first process of the sandbox's PID namespace.
#pragma once

#include <string>

namespace sandbox::detail {

// Called right after unshare(CLONE_NEWPID). Forks the namespace's first
// process, which forks the process that carries on and returns true; no other
// process returns. The first process reaps every orphan of the namespace and,
// once its child has ended, ends with the child's status; the calling process
// (outside the namespace) waits for that and ends the same way, by the same
// signal when the child was killed. Termination signals sent to the caller
// are handed down to the child. False with a reason when the first fork
// fails.
bool startInit(std::string* why);

}  // namespace sandbox::detail
