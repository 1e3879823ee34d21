#pragma once
// The built program (or another) started in a folder of its own with extra environment variables, and
// waited for: its wall and CPU time and its peak memory. The program folder as built is laid into a
// folder of a run's own.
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

// The program folder as built (`from`) laid into `to`, the error's text or none. The executables (the
// program and its libraries, hundreds of megabytes in a sanitized build) are linked, since no run
// writes them; every other file (settings, lists, scenarios, templates) is copied, as a run writes its
// own settings into the laid folder, and a write into a linked file lands in the built one.
inline std::string LayProgramFolder(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::recursive_directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        const fs::path target = fs::path(to) / fs::relative(it->path(), from, error);
        if (error) break;
        const fs::file_status status = it->status(error);
        if (error) break;
        if (fs::is_directory(status)) {
            fs::create_directories(target, error);
        } else if (fs::is_regular_file(status)) {
            bool linked = false;
            if ((status.permissions() & fs::perms::owner_exec) != fs::perms::none) {
                fs::create_hard_link(it->path(), target, error);
                linked = !error;
                error.clear();  // another file system: copied
            }
            if (!linked) fs::copy_file(it->path(), target, error);
        }
    }
    return error ? "cannot lay out the program folder: " + error.message() : std::string();
}
