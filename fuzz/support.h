// What the harnesses share: a check that ends the run with its reason, and
// the guard of the harnesses that write device paths.
#pragma once

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// A property the code must keep; a broken one is a crash for the fuzzer.
#define FUZZ_CHECK(cond, ...)                                                        \
    do {                                                                             \
        if (!(cond)) {                                                               \
            fprintf(stderr, "%s:%d: check failed: %s: ", __FILE__, __LINE__, #cond); \
            fprintf(stderr, __VA_ARGS__);                                            \
            fputc('\n', stderr);                                                     \
            abort();                                                                 \
        }                                                                            \
    } while (0)

// Ends the run unless this process runs in the test sandbox (its first
// process is the sandbox tool), so that a harness writing /mnt/UDISK or
// /mnt/SDCARD never writes the machine's own.
inline void requireSandbox() {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/1/exe", exe, sizeof exe - 1);
    exe[n > 0 ? n : 0] = '\0';
    const char* name = strrchr(exe, '/');
    if (!name || strcmp(name + 1, "sandbox") != 0) {
        fprintf(stderr, "this harness writes device paths: run it as sandbox -- HARNESS ARGS\n");
        exit(2);
    }
}
