#pragma once

// Runs the real meihua-cast binary, as a user's shell would, and returns what a user sees:
// stdout, stderr and the exit status.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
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
// words set for this run only. The binary is started directly, with no shell between.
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
    std::vector<std::string> settings;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view setting(*entry);
        const std::string_view name = setting.substr(0, setting.find('='));
        if (name != "LANGUAGE" && name != "LC_ALL" && name != "LC_MESSAGES" && name != "LANG") {
            settings.emplace_back(setting);
        }
    }
    settings.emplace_back("LANG=C.UTF-8");
    for (const std::string& setting : environment) {
        const std::string name = setting.substr(0, setting.find('=') + 1);
        std::erase_if(settings, [&](const std::string& s) { return s.starts_with(name); });
        settings.push_back(setting);
    }
    const std::string program = binary ? binary : "/bin/false";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& setting : settings) envp.push_back(setting.data());
    envp.push_back(nullptr);

    Outcome outcome;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "cannot make a pipe for " << program;
        return outcome;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        ADD_FAILURE() << "cannot run " << program;
        return outcome;
    }
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) {
            outcome.out.append(buffer, static_cast<std::size_t>(n));
        } else if (errno != EINTR) {
            break;
        }
    }
    close(out[0]);
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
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
