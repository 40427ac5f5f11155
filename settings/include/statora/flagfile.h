// Flag files: empty files under /tmp and /var whose existence is the
// message ("/tmp/stay_awake", "/tmp/padrelay/grab", ...). A flag is never
// followed through a symbolic link: a link planted under a flag's name
// counts as the flag, and creating the flag never creates the link's target.
#pragma once

namespace statora {

// Whether something exists under the flag's name (a link itself counts).
bool flagExists(const char* path);
// Makes the flag exist, as the shell's touch does, keeping an existing
// file's content: 0, or -1 with errno set (ELOOP for a link).
int createFlag(const char* path);
// Removes the flag: 0 when it is gone (also when it was not there), or -1
// with errno set.
int removeFlag(const char* path);

}  // namespace statora
