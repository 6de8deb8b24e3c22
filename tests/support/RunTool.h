// Runs one of the build's programs (the verifier) through the system's shell, its
// standard output and error together, for tests of what it prints. A Windows build
// tree's programs run under wine, which sees the build machine's root as drive Z:, so
// a program named by its build path is reached there.
#pragma once

#include <cstdio>
#include <string>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

struct SToolRun {
    int code = -1;  // the exit status
    std::string out;
};

// ARG quoted for the shell the system runs commands with.
inline std::string fShellQuoted(const std::string& arg) {
#if defined(_WIN32)
    return "\"" + arg + "\"";
#else
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
#endif
}

// TOOL (a path of the build) with ARGS, already quoted as they need.
inline SToolRun fRunTool(std::string tool, const std::string& args) {
#if defined(_WIN32)
    if (!tool.empty() && tool[0] == '/') tool = "Z:" + tool;
    // cmd.exe takes the line's outer quotes off before it runs it.
    const std::string command = "\"" + fShellQuoted(tool) + " " + args + " 2>&1\"";
#else
    const std::string command = fShellQuoted(tool) + " " + args + " 2>&1";
#endif
    SToolRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = pclose(pipe);
#if defined(_WIN32)
    run.code = status;
    // Text as the other system prints it: one newline a line.
    std::string lines;
    for (char c : run.out)
        if (c != '\r') lines += c;
    run.out = lines;
#else
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    return run;
}
