#pragma once
// The built program (or another) started in a folder of its own with extra environment variables, and
// waited for: its wall and CPU time and its peak memory. The program folder as built is laid into a
// folder by hard links.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

struct Outcome {
    bool ok = false;
    std::string error;
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double peakMiB = 0;
};

// Starts the program in the folder with the extra variables and waits for its end.
inline Outcome Start(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& folder, const std::vector<std::string>& variables) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), variables.begin(), variables.end());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    Outcome out;
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        out.error = "cannot start " + program;
        return out;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        out.error = "lost " + program;
        return out;
    }
    out.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    out.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    out.peakMiB = usage.ru_maxrss / 1024.0;
    out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!out.ok) out.error = program + " did not end normally with 0";
    return out;
}

// The program folder as built (`from`) laid into `to`, linked rather than copied; the error's text, or
// none.
inline std::string LayProgramFolder(const std::string& from, const std::string& to) {
    std::error_code error;
    std::filesystem::copy(
        from, to, std::filesystem::copy_options::recursive | std::filesystem::copy_options::create_hard_links,
        error);
    return error ? "cannot lay out the program folder: " + error.message() : std::string();
}
