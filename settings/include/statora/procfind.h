// Finding running programs by name through the command lines in /proc.
// A process matches a name when the first word of its command line (its
// program path, argv[0]) contains the name followed by the word's end or a
// blank: "/usr/sbin/hostapd" matches "hostapd", "hostapd_cli" does not.
// Only the first occurrence of the name in the word is looked at, and at
// most 511 bytes of each command line are read.
#pragma once

#include <sys/types.h>

#include <vector>

// The process id of the first matching process in /proc's order, or -1 when
// there is none or /proc cannot be read ("can not open /proc" logged). With
// `verbose` each candidate and the result are logged.
int check_process_exist(const char* name, int verbose);

namespace statora {

// Every matching process, in /proc's order; empty when /proc cannot be read.
std::vector<pid_t> processesNamed(const char* name);

}  // namespace statora
