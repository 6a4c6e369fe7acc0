/*
 * Runs a command-line tool the way a person would, through the shell, and hands back its exit code
 * and what it printed. RunTool builds a quoted command line, sends both output streams to
 * temporary files, waits for the end, then reads and deletes them.
 */
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace RailTests {

struct ToolResult {
    int exitCode = -1;
    std::string out, err;
};

// Single quotes for the shell, and for people reading the command back.
inline std::string Quote(const std::string& arg) {
    // An empty argument needs quotes too, or the shell would drop it.
    if (arg.find_first_of(" '\"[]{},;$*?\\") == std::string::npos && !arg.empty()) return arg;
    std::string q = "'";
    // A single quote can't stand inside single quotes: close, add an escaped one, reopen.
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string CommandLine(const std::string& tool, const std::vector<std::string>& args) {
    std::string line = tool;
    for (const auto& a : args) line += " " + Quote(a);
    return line;
}

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Tools are built beside the test programs.
inline std::filesystem::path ToolPath(const std::string& tool) {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / tool;
}

inline ToolResult RunTool(const std::string& tool, const std::vector<std::string>& args) {
    const auto dir = std::filesystem::temp_directory_path();
    // The process id keeps test programs running side by side apart. Calls within one process
    // share the file names and must not overlap.
    const std::string tag = std::to_string(::getpid());
    const auto out = dir / ("velkoria-tool-" + tag + ".out");
    const auto err = dir / ("velkoria-tool-" + tag + ".err");
    const std::string command = CommandLine(Quote(ToolPath(tool).string()), args) + " >" + Quote(out.string()) + " 2>" +
                                Quote(err.string());
    const int status = std::system(command.c_str());
    ToolResult r;
    // Stays -1 if the shell didn't exit normally.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
}

}  // namespace RailTests
