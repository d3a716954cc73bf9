#pragma once

// Runs the real meihua-cast binary, as a user's shell would, and returns what a user sees:
// stdout, stderr and the exit status.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The lines of `text`, without their ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Runs meihua-cast with `args`, feeding `input` on stdin; `environment` holds NAME=value
// words set for this run only.
inline Outcome RunCast(const std::vector<std::string>& args, const std::string& input = "",
                       const std::vector<std::string>& environment = {}) {
    const char* binary = std::getenv("MEIHUA_CAST");
    EXPECT_NE(binary, nullptr) << "MEIHUA_CAST names the binary under test";
    // CTest runs tests in parallel: each run gets files of its own.
    static int runs = 0;
    const std::string stem = testing::TempDir() + "meihua_cli_" + std::to_string(getpid()) + "_" +
                             std::to_string(++runs);
    const std::string inPath = stem + ".in";
    const std::string errPath = stem + ".err";
    std::ofstream(inPath) << input;
    // The language is the source's unless a test asks for another.
    std::string command = "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8";
    for (const std::string& setting : environment) {
        command += ' ' + Quote(setting);
    }
    command += ' ' + Quote(binary ? binary : "false");
    for (const std::string& arg : args) {
        command += ' ';
        command += Quote(arg);
    }
    command += " <" + Quote(inPath) + " 2>" + Quote(errPath);
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return outcome;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        outcome.out.append(buffer, n);
    }
    const int raw = pclose(pipe);
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.err = ReadFile(errPath);
    std::remove(inPath.c_str());
    std::remove(errPath.c_str());
    return outcome;
}

// RunCast in English, for the tests that read our sentences: the source's language is 简体中文.
inline Outcome RunCastInEnglish(const std::vector<std::string>& args, const std::string& input = "",
                                std::vector<std::string> environment = {}) {
    environment.push_back("LANG=en_US.UTF-8");
    return RunCast(args, input, environment);
}
