// The scripts of a widget package and its status file.
//
// A package names its control script ("launch") and its update script
// ("update") by file name. They run with an argument vector (the script,
// then its one argument, if any), never through a shell, and only when the
// name is a plain file name that names a regular file inside the package
// folder once links are resolved. veilpane waits for each to end; its exit
// status is not looked at.
#pragma once

#include <string>

namespace veilpane {

struct OsdWidget;

// The script `name` of the package in `folder`, links resolved: false (and
// a log line) when it is not a plain file name, leaves the folder, or is
// not a regular file.
bool osd_script_path(const char* folder, const char* name, std::string* path);

// Runs the script `name` of the widget's package with `arg` (none when
// null), logged "launch:COMMAND", and waits for it: its exit status, or -1
// when it was refused or could not run.
int osd_run_script(const OsdWidget& w, const char* name, const char* arg = nullptr);

// The widget's status value again: the first 31 bytes of its status file,
// or empty when that cannot be read (only a regular file is read, never
// waited on). Nothing without a status file.
void osd_read_status(OsdWidget* w);

}  // namespace veilpane
