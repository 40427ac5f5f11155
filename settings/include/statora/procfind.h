// Finding the processes of other programs by their command lines in /proc:
// the one search the services, the toolkit and the launcher share.
#pragma once

#include <sys/types.h>

#include <vector>

namespace statora {

inline constexpr const char* kProcDir = "/proc";

// The pid of the first process, in the order of the folder's listing, whose
// command line (the first 511 bytes of PROCDIR/PID/cmdline) holds `name`,
// or -1 (also for a null or empty name). Only the program path (argv[0]) is
// searched, or with `nulAsBlank` the whole command line (its NULs read as
// blanks). A process matches when the first occurrence of `name` in it is
// followed by the end or a blank: "veilpane" matches
// "/usr/kavlon/bin/veilpane" and "xveilpane", not "veilpane2". With `log`
// each occurrence and the result are logged. A folder that cannot be read
// gives -1 and "can not open PROCDIR".
int check_process_exist(const char* name, bool log = false, bool nulAsBlank = false,
                        const char* procDir = kProcDir);

// Every process that matches `name` by the same rule (program path only), in
// the folder's order; empty when there is none or the folder cannot be read.
std::vector<pid_t> processesNamed(const char* name, const char* procDir = kProcDir);

}  // namespace statora
