// Loaded into morvane-cli with LD_PRELOAD by the stop tests: holds each rename(), the call that
// puts an output in place (ReplaceByRename, engine/os/replace_file_posix.cpp), until the test
// lets it go, so that the test can signal the program at that point without relying on time.
//
// HOLD_RENAME_FDS="TOLD,GO" names two inherited pipe ends: before each rename one byte is written
// to TOLD and one byte read from GO, then the real rename runs. Without the variable, or once GO
// has ended, renames pass straight through.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int rename(const char* from, const char* to) {
    int told = -1;
    int go = -1;
    const char* fds = getenv("HOLD_RENAME_FDS");
    if (fds && sscanf(fds, "%d,%d", &told, &go) == 2) {
        const char byte = 'r';
        char answer;
        // Retried on a signal: the program's own signal handlers may run meanwhile.
        while (write(told, &byte, 1) < 0 && errno == EINTR) {
        }
        while (read(go, &answer, 1) < 0 && errno == EINTR) {
        }
    }
    int (*real)(const char*, const char*) =
        (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    return real(from, to);
}
