#pragma once

// The programs a test starts, ended with the test whichever way it ends.
// Each runs in a process group of its own, so that what it starts in turn
// ends with it; it gets a signal from the system should the test program die
// before it could end it (killed, or ended by a library); its output goes
// into files of its own, never into the test's, so that no program left
// behind keeps the test runner's pipe open; and it inherits no other open
// file of the test program. Header-only and free of Xlib's names, for the
// tests of every layer and the benchmarks.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testproc {

// The file a program of that name is started from, searched in PATH as the
// shell does; empty when there is none. A name with a slash is taken as it is.
inline std::string FindProgram(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return ::access(program.c_str(), X_OK) == 0 ? program : std::string();
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string file = (folder.empty() ? std::string(".") : folder) + "/" + program;
        if (::access(file.c_str(), X_OK) == 0)
            return file;
    }
    return {};
}

// True when program can be started from a folder of PATH.
inline bool OnPath(const std::string& program) { return !FindProgram(program).empty(); }

// How a program is started besides its command line and environment.
struct TStartOptions {
    // Where its output and error output go (appended); empty: into unnamed
    // files of its own that Output() and Errors() read.
    std::string Log;
    // A descriptor of the test program the program gets as its descriptor 3
    // (-1: none), for servers that report on one that they are ready.
    int Descriptor = -1;
};

class TChildProcess {
public:
    // The given variables ("NAME=value") replace inherited ones of the same name.
    TChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                  const TStartOptions& options = {})
    {
        if (args.empty())
            return;
        const std::string file = FindProgram(args.front());
        if (file.empty() || !OpenOutput(options.Log))
            return;
        // Everything the child needs is made here: between fork and exec a
        // threaded program may only make system calls.
        std::vector<std::string> env = Environment(extraEnv);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0)
            RunChild(file.c_str(), argv.data(), envp.data(), parent, nothing, options.Descriptor);
        if (nothing >= 0)
            ::close(nothing);
        if (pid < 0)
            return;
        // Also here: the group must exist before anyone signals it.
        ::setpgid(pid, pid);
        pid_ = pid;
    }
    virtual ~TChildProcess()
    {
        Stop();
        for (int fd : {out_, err_})
            if (fd >= 0)
                ::close(fd);
    }
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    bool Started() const { return pid_ != 0; }
    // The program's process id, also the id of its process group.
    pid_t Id() const { return pid_; }

    // Whether the program still runs. Once it has ended its process stays
    // unreaped (so that its group's id cannot pass to another process) until
    // Wait() or Stop().
    bool Running()
    {
        if (!pid_ || ended_)
            return false;
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_) {
            Ended(info);
            return false;
        }
        return true;
    }

    // Waits up to the limit for the program to end; true when it has.
    bool WaitFor(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !Running();
    }

    // Waits for the end, then ends what the program left running in its
    // group; false when it ended otherwise than by exit(0).
    bool Wait()
    {
        while (pid_ && !ended_) {
            siginfo_t info{};
            if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) == 0)
                Ended(info);
            else if (errno != EINTR)
                break;
        }
        Reap();
        return ExitedCleanly();
    }

    // Once it has ended: true when by exit(0).
    bool ExitedCleanly() const { return ended_ && exitedCleanly_; }
    // Once it has ended: its exit code, or 128 + the signal that ended it.
    int ExitCode() const { return exitCode_; }

    // Asks the program and its group to end (SIGTERM), and makes them end
    // (SIGKILL) when the program has not within the grace time.
    void Stop(std::chrono::milliseconds grace = std::chrono::seconds(5))
    {
        if (!pid_)
            return;
        if (Running()) {
            stopped_ = true;
            ::kill(-pid_, SIGTERM);
            WaitFor(grace);
        }
        Reap();
    }

    // What the program wrote to its output and to its error output so far
    // (both, when they go to a log named in the options).
    std::string Output() const { return ReadAll(out_); }
    std::string Errors() const { return err_ == out_ ? std::string() : ReadAll(err_); }

private:
    static std::vector<std::string> Environment(const std::vector<std::string>& extraEnv)
    {
        std::vector<std::string> env = extraEnv;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('=') + 1);
            bool replaced = false;
            for (const std::string& given : extraEnv)
                replaced = replaced || given.compare(0, name.size(), name) == 0;
            if (!replaced)
                env.push_back(entry);
        }
        return env;
    }

    // The output files: the named log for both, or two unnamed ones.
    bool OpenOutput(const std::string& log)
    {
        if (!log.empty()) {
            out_ = err_ = ::open(log.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
            return out_ >= 0;
        }
        out_ = Unnamed();
        err_ = Unnamed();
        return out_ >= 0 && err_ >= 0;
    }

    static int Unnamed()
    {
        std::error_code failed;
        const std::string folder = std::filesystem::temp_directory_path(failed).string();
        const std::string where = failed ? "/tmp" : folder;
        const int fd = ::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        std::string pattern = where + "/vistelo-output-XXXXXX";
        const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (named >= 0)
            ::unlink(pattern.c_str());
        return named;
    }

    static std::string ReadAll(int fd)
    {
        std::string text;
        if (fd < 0)
            return text;
        char buffer[4096];
        off_t at = 0;
        for (ssize_t n; (n = ::pread(fd, buffer, sizeof buffer, at)) > 0; at += n)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

    // In the child, between fork and exec: system calls only.
    [[noreturn]] void RunChild(const char* file, char* const* argv, char* const* envp, pid_t parent, int nothing,
                               int descriptor) const
    {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) // the test program died before the line above
            ::_exit(127);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int number : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD})
            ::signal(number, SIG_DFL);
        if (nothing >= 0)
            ::dup2(nothing, 0);
        ::dup2(out_, 1);
        ::dup2(err_, 2);
        int firstClosed = 3;
        if (descriptor >= 0) {
            if (descriptor == 3)
                ::fcntl(3, F_SETFD, 0);
            else
                ::dup2(descriptor, 3);
            firstClosed = 4;
        }
        if (::close_range(static_cast<unsigned>(firstClosed), ~0U, 0) != 0)
            for (int fd = firstClosed; fd < 4096; ++fd)
                ::close(fd);
        ::execve(file, argv, envp);
        ::_exit(127);
    }

    void Ended(const siginfo_t& info)
    {
        ended_ = true;
        exitCode_ = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
        exitedCleanly_ = info.si_code == CLD_EXITED && info.si_status == 0;
    }

    // A crash or a sanitizer's report would otherwise stay in the program's
    // own files: it goes to the test's error output.
    void ReportTrouble() const
    {
        const std::string errors = err_ == out_ ? Output() : Errors();
        const bool crashed = !stopped_ && exitCode_ > 128 && exitCode_ != 128 + SIGTERM && exitCode_ != 128 + SIGKILL;
        if (!crashed && errors.find("Sanitizer") == std::string::npos &&
            errors.find("runtime error:") == std::string::npos)
            return;
        const std::size_t shown = 30000;
        std::fprintf(stderr, "--- process %d ended with %d; its error output%s:\n%s\n---\n", static_cast<int>(pid_),
                     exitCode_, errors.size() > shown ? " (the end)" : "",
                     errors.substr(errors.size() > shown ? errors.size() - shown : 0).c_str());
    }

    // Ends what is left of the group and takes the program's process.
    void Reap()
    {
        if (!pid_)
            return;
        ::kill(-pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        if (!ended_) {
            ended_ = true;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            exitedCleanly_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        ReportTrouble();
        pid_ = 0;
    }

    pid_t pid_ = 0;
    bool stopped_ = false;
    bool ended_ = false;
    bool exitedCleanly_ = false;
    int exitCode_ = -1;
    int out_ = -1;
    int err_ = -1;
};

// A program run to its end (at most for the limit, then it is ended): its
// exit code and what it wrote.
struct TRun {
    bool Ended = false;
    int ExitCode = -1;
    std::string Output;
    std::string Errors;
    bool Succeeded() const { return Ended && ExitCode == 0; }
};

inline TRun Run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {},
                std::chrono::milliseconds limit = std::chrono::minutes(2))
{
    TChildProcess program(args, extraEnv);
    TRun run;
    if (!program.Started())
        return run;
    run.Ended = program.WaitFor(limit);
    program.Stop();
    run.ExitCode = program.ExitCode();
    run.Output = program.Output();
    run.Errors = program.Errors();
    return run;
}

// A command line of the shell (sh -c), run as Run runs a program.
inline TRun Shell(const std::string& command, const std::vector<std::string>& extraEnv = {},
                  std::chrono::milliseconds limit = std::chrono::minutes(2))
{
    return Run({"sh", "-c", command}, extraEnv, limit);
}

} // namespace testproc
