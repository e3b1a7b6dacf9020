// The exporters' arguments: --help prints the usage and nothing is written; any other
// word that starts with '-' and is not one of the tool's options is refused, so that it
// never becomes the name of an output folder.
#pragma once
#include <cstdio>
#include <cstring>
#include <initializer_list>

// -1 when the arguments may be used; otherwise the exit code (0 after --help, 2 for an
// unknown option, whose usage then goes to stderr).
inline int tool_args_check(int argc, char** argv, const char* usage, std::initializer_list<const char*> options = {}) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (a[0] != '-' || a[1] == '\0') continue;
        bool known = false;
        for (const char* o : options) known = known || !std::strcmp(a, o);
        if (!known) {
            std::fprintf(stderr, "unknown option %s\n", a);
            std::fputs(usage, stderr);
            return 2;
        }
    }
    return -1;
}
