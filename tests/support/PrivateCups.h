#pragma once

// A print system of the test's own: a CUPS scheduler whose configuration,
// spool, logs and socket lie in a private folder, with one queue that prints
// through the PDF printer driver into the job owner's ~/PDF. Clients reach
// it through CUPS_SERVER, which a test sets before the first print call.
// The scheduler runs its backends as root, so it starts only for root;
// Reason() says why it did not start. It ends, and its folder goes, with the
// object. Header-only, like the X server helper.

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace cups_test {

namespace fs = std::filesystem;

class TPrivateCups {
public:
    static constexpr const char* Ppd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
    static constexpr const char* Backend = "/usr/lib/cups/backend/cups-pdf";

    explicit TPrivateCups(const std::string& queue) : queue_(queue)
    {
        if (::geteuid() != 0) {
            reason_ = "the scheduler runs the PDF backend as root, and this test does not run as root";
            return;
        }
        if (!testproc::OnPath("cupsd") || !testproc::OnPath("lpadmin") || !fs::exists(Ppd) || !fs::exists(Backend)) {
            reason_ = "cups or printer-driver-cups-pdf is not installed (scripts/install-deps.sh)";
            return;
        }
        outputFolderExisted_ = fs::exists(OutputFolder());
        folder_ = fs::temp_directory_path() / ("vistelo-cups-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        for (const char* sub : {"spool", "cache", "state", "log", "ppd", "tmp"})
            fs::create_directories(folder_ / sub);
        // The filters run as an unprivileged user and write their temporary files here.
        fs::permissions(folder_ / "tmp", fs::perms::all | fs::perms::sticky_bit);
        // Job numbers of their own, so the backend's file names never meet
        // those of another run.
        firstJob_ = 100000 + ::getpid() % 800000;
        std::ofstream(folder_ / "cache" / "job.cache") << "NextJobId " << firstJob_ << "\n";
        WriteConfiguration();
        if (!StartScheduler() || !WaitUntil([&] { return Run("lpstat -h '" + Socket() + "' -r"); })) {
            reason_ = "cupsd did not start: " + Log();
            return;
        }
        if (!Run("lpadmin -h '" + Socket() + "' -p '" + queue_ + "' -E -v cups-pdf:/ -P " + Ppd)) {
            reason_ = "the queue could not be made: " + Log();
            return;
        }
        started_ = true;
    }

    ~TPrivateCups()
    {
        scheduler_.reset();
        std::error_code ignored;
        for (const fs::path& output : outputs_)
            fs::remove(output, ignored);
        if (!outputFolderExisted_)
            fs::remove(OutputFolder(), ignored); // only when empty
        if (!folder_.empty())
            fs::remove_all(folder_, ignored);
    }
    TPrivateCups(const TPrivateCups&) = delete;
    TPrivateCups& operator=(const TPrivateCups&) = delete;

    bool Started() const { return started_; }
    const std::string& Reason() const { return reason_; }
    std::string Socket() const { return (folder_ / "cups.sock").string(); }
    int FirstJob() const { return firstJob_; }

    // The folder the backend writes into: the job owner's ~/PDF.
    static fs::path OutputFolder()
    {
        const passwd* user = ::getpwuid(::geteuid());
        return fs::path(user ? user->pw_dir : "/root") / "PDF";
    }

    // The PDF file the backend writes for a job of that title and number.
    static fs::path Output(const std::string& title, int job)
    {
        return OutputFolder() / (title + "-job_" + std::to_string(job) + ".pdf");
    }

    // Waits until the file exists and the queue has finished the job. The
    // file goes with the object (and the folder, when the backend made it).
    bool WaitForJob(const fs::path& output)
    {
        outputs_.push_back(output);
        return WaitUntil([&] {
            return fs::exists(output) &&
                !Run("lpstat -h '" + Socket() + "' -W not-completed -o '" + queue_ + "' | grep -q .");
        });
    }

    // The scheduler's error log, for messages.
    std::string Log() const
    {
        std::ifstream in(folder_ / "log" / "error_log");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
    }

private:
    static bool Run(const std::string& command) { return testproc::Shell(command).Succeeded(); }

    template <class Condition> static bool WaitUntil(Condition condition)
    {
        for (int i = 0; i < 600; ++i) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // cupsd in the foreground, so that it ends with the object.
    bool StartScheduler()
    {
        scheduler_ = std::make_unique<testproc::TChildProcess>(
            std::vector<std::string>{"cupsd", "-f", "-c", (folder_ / "cupsd.conf").string(), "-s",
                                     (folder_ / "cups-files.conf").string()},
            std::vector<std::string>{}, testproc::TStartOptions{(folder_ / "log" / "scheduler.txt").string()});
        return scheduler_->Started();
    }

    void WriteConfiguration() const
    {
        std::ofstream(folder_ / "cupsd.conf") << "Listen " << Socket() << "\n"
                                              << "LogLevel info\nWebInterface No\nBrowsing No\n"
                                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                                 "  </Limit>\n</Policy>\n";
        const std::string f = folder_.string();
        std::ofstream(folder_ / "cups-files.conf")
            << "ServerRoot " << f << "\nRequestRoot " << f << "/spool\nTempDir " << f << "/tmp\nCacheDir " << f
            << "/cache\nStateDir " << f << "/state\nErrorLog " << f << "/log/error_log\nAccessLog " << f
            << "/log/access_log\nPageLog " << f << "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n";
    }

    std::string queue_;
    fs::path folder_;
    int firstJob_ = 0;
    std::unique_ptr<testproc::TChildProcess> scheduler_;
    bool outputFolderExisted_ = true;
    std::vector<fs::path> outputs_;
    bool started_ = false;
    std::string reason_;
};

} // namespace cups_test
