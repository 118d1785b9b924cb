#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/Threads.h"
#include "platform/scanner/ScanThread.h"
#include "platform/scanner/Scanner.h"
#include "tests/support/SaneTestDevice.h"
#include "tests/support/ScopedEnvironment.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// What a scan told the main thread.
struct TScanResult {
    std::vector<std::vector<std::uint8_t>> Pictures;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> Progress; // done, total
    bool EventsOnMainThread = true;
    bool Finished = false;
    int Status = -1;
};

// The test device, opened with the options of a test.
class ScanThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sane_test::UseBuiltService();
        fs::remove_all(folder);
    }

    void TearDown() override
    {
        scanner::Close();
        scanner::Exit();
        EXPECT_TRUE(sane_test::RunningServices().empty()) << "the session's end ends its service";
        fs::remove_all(folder);
    }

    void Open(const sane_test::TTestDevice& device)
    {
        scanner::Close();
        scanner::Exit();
        sane_test::Configure(folder, device);
        ASSERT_EQ(scanner::Init(), scanner::StatusGood);
        const std::vector<scanner::TDevice> devices = scanner::Devices();
        ASSERT_FALSE(devices.empty());
        ASSERT_EQ(scanner::Open(devices.front().Name), scanner::StatusGood);
    }

    // Starts a scan whose events fill result.
    static std::unique_ptr<scanner::TScanThread> Start(TScanResult& result)
    {
        scanner::TScanThread::TEvents events;
        events.Progress = [&result](int, std::uint64_t done, std::uint64_t total) {
            result.EventsOnMainThread = result.EventsOnMainThread && rtl::IsMainThread();
            result.Progress.emplace_back(done, total);
        };
        events.Picture = [&result](HGLOBAL dib) {
            result.EventsOnMainThread = result.EventsOnMainThread && rtl::IsMainThread();
            result.Pictures.push_back(ui::GlobalBytes(dib));
            ui::GlobalFree(dib);
        };
        events.Finished = [&result](int status) {
            result.EventsOnMainThread = result.EventsOnMainThread && rtl::IsMainThread();
            result.Finished = true;
            result.Status = status;
        };
        return std::make_unique<scanner::TScanThread>(false, std::move(events));
    }

    // Serves the scan's calls until it has read a little (or is over).
    static void ServeUntilItReads(const TScanResult& result)
    {
        const auto begin = Clock::now();
        while (!result.Finished && result.Progress.size() < 2 && Clock::now() - begin < std::chrono::seconds(20))
            rtl::CheckSynchronize(50);
    }

    // Serves the scan's calls until it is over or the time is up.
    static bool WaitUntilFinished(const TScanResult& result, std::chrono::seconds limit = std::chrono::seconds(60))
    {
        const auto end = Clock::now() + limit;
        while (!result.Finished && Clock::now() < end)
            rtl::CheckSynchronize(50);
        return result.Finished;
    }

    TScanResult Scan(const sane_test::TTestDevice& device)
    {
        Open(device);
        TScanResult result;
        std::unique_ptr<scanner::TScanThread> thread = Start(result);
        EXPECT_TRUE(WaitUntilFinished(result));
        return result;
    }

    // The open device scans a small picture to its end.
    static void ScansASmallPictureWhole()
    {
        ASSERT_EQ(scanner::SetArea({0, 0, 10, 10}), scanner::StatusGood);
        TScanResult result;
        const std::unique_ptr<scanner::TScanThread> thread = Start(result);
        ASSERT_TRUE(WaitUntilFinished(result)) << "the scan hangs";
        EXPECT_EQ(result.Status, scanner::StatusGood);
        EXPECT_EQ(result.Pictures.size(), 1u);
    }

    const fs::path folder = fs::temp_directory_path() / ("scanthread-" + std::to_string(::getpid()));
    const testenv::TScopedVariable configDir{"SANE_CONFIG_DIR", folder.string()};
};

// A device that needs about nine seconds for its picture: 200 x 200 mm at
// 90 dpi, 1.5 MB in blocks of 32 KiB every 200 ms.
sane_test::TTestDevice SlowDevice()
{
    sane_test::TTestDevice device;
    device.Right = 200;
    device.Bottom = 200;
    device.Resolution = 90;
    device.ReadDelayMicroseconds = 200000;
    return device;
}

} // namespace

TEST_F(ScanThreadTest, AThreePassScanGivesTheOnePassPicture)
{
    const TScanResult onePass = Scan({});
    ASSERT_EQ(onePass.Status, scanner::StatusGood);
    ASSERT_EQ(onePass.Pictures.size(), 1u);
    EXPECT_EQ(onePass.Pictures[0][14], 24);
    for (const char* order : {"RGB", "BGR", "GBR"}) {
        SCOPED_TRACE(order);
        sane_test::TTestDevice device;
        device.ThreePass = true;
        device.ThreePassOrder = order;
        const TScanResult threePass = Scan(device);
        EXPECT_EQ(threePass.Status, scanner::StatusGood);
        ASSERT_EQ(threePass.Pictures.size(), 1u) << "three frames, one picture";
        EXPECT_EQ(threePass.Pictures[0], onePass.Pictures[0]);
    }
}

TEST_F(ScanThreadTest, ProgressReachesTheMainThreadAsThePictureIsRead)
{
    sane_test::TTestDevice device;
    device.Right = 40;
    device.Bottom = 40;
    device.ReadLimitBytes = 512;
    device.ThreePass = true;
    const TScanResult result = Scan(device);
    ASSERT_EQ(result.Status, scanner::StatusGood);
    ASSERT_EQ(result.Pictures.size(), 1u);
    EXPECT_TRUE(result.EventsOnMainThread);
    ASSERT_GE(result.Progress.size(), 10u);
    EXPECT_EQ(result.Progress.front(), (std::pair<std::uint64_t, std::uint64_t>{0, 0})) << "the picture begins";
    const std::uint64_t total = result.Progress.back().second;
    // 40 mm at 50 dpi are 78 or 79 pixels; three passes of one byte each.
    EXPECT_NEAR(static_cast<double>(total), 3.0 * 79 * 79, 3.0 * 2 * 79);
    for (std::size_t i = 1; i < result.Progress.size(); ++i) {
        EXPECT_GT(result.Progress[i].first, result.Progress[i - 1].first);
        EXPECT_EQ(result.Progress[i].second, total) << "the whole is known from the first colour on";
    }
    EXPECT_EQ(result.Progress.back().first, total);
}

TEST_F(ScanThreadTest, CancelStopsASlowScanAndTheDeviceScansAgain)
{
    Open(SlowDevice());
    TScanResult result;
    std::unique_ptr<scanner::TScanThread> thread = Start(result);
    ServeUntilItReads(result);
    ASSERT_GE(result.Progress.size(), 2u) << "the scan reads";
    const auto cancelled = Clock::now();
    thread->Cancel();
    ASSERT_TRUE(WaitUntilFinished(result, std::chrono::seconds(20)));
    EXPECT_LT(Clock::now() - cancelled, std::chrono::seconds(2)) << "the whole picture takes about nine seconds";
    EXPECT_EQ(result.Status, scanner::StatusCancelled);
    EXPECT_TRUE(result.Pictures.empty());
    thread.reset();

    // The device was stopped cleanly: it scans the next picture whole.
    ScansASmallPictureWhole();
}

// The device's reader is cut off wherever a cancel finds it, also in the
// middle of an allocation: the scans that follow must still finish. Each
// round cancels a fast scan a little later than the one before.
TEST_F(ScanThreadTest, AScanCancelledAtAnyMomentLeavesTheNextScanWorking)
{
    sane_test::TTestDevice fast;
    fast.Right = 200;
    fast.Bottom = 200;
    fast.Resolution = 300;
    Open(fast);
    const scanner::TScanArea whole{0, 0, 200, 200};
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(scanner::SetArea(whole), scanner::StatusGood);
        TScanResult cancelled;
        std::unique_ptr<scanner::TScanThread> thread = Start(cancelled);
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * round));
        thread->Cancel();
        ASSERT_TRUE(WaitUntilFinished(cancelled, std::chrono::seconds(30)));
        thread.reset();

        ScansASmallPictureWhole();
        ASSERT_FALSE(HasFatalFailure());
    }
}

TEST_F(ScanThreadTest, FreeingAScanThatWaitsForTheMainThreadDoesNotHang)
{
    Open(SlowDevice());
    TScanResult result;
    std::unique_ptr<scanner::TScanThread> thread = Start(result);
    // The main thread serves nothing for a while: the scan waits in its
    // first event, which only the join below serves.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(result.Progress.empty());
    thread.reset();
    EXPECT_FALSE(result.Progress.empty()) << "the waiting event ran while joining";
    EXPECT_TRUE(result.Finished);
    EXPECT_EQ(result.Status, scanner::StatusCancelled);
}

TEST_F(ScanThreadTest, TheScanAreaAndTheResolutionKeepToTheDevicesLimits)
{
    Open({});
    scanner::TScanArea area, limits;
    bool inPixels = true;
    ASSERT_TRUE(scanner::Area(area, limits, inPixels));
    EXPECT_FALSE(inPixels);
    EXPECT_EQ(area, (scanner::TScanArea{0, 0, 10, 8}));
    EXPECT_EQ(limits, (scanner::TScanArea{0, 0, 200, 200}));
    ASSERT_EQ(scanner::SetArea({5, 5, 25, 13}), scanner::StatusGood);
    ASSERT_TRUE(scanner::Area(area, limits, inPixels));
    EXPECT_EQ(area, (scanner::TScanArea{5, 5, 25, 13}));
    for (const auto& [asked, allowed] : {std::pair{0, 1}, std::pair{75, 75}, std::pair{5000, 1200}})
        EXPECT_EQ(scanner::NearestResolution(asked), allowed) << asked;

    TScanResult result;
    std::unique_ptr<scanner::TScanThread> thread = Start(result);
    ASSERT_TRUE(WaitUntilFinished(result));
    ASSERT_EQ(result.Pictures.size(), 1u);
    const std::vector<std::uint8_t>& header = result.Pictures[0];
    EXPECT_NEAR(header[4] | header[5] << 8, 39, 1) << "20 mm at 50 dpi";
    EXPECT_NEAR(header[8] | header[9] << 8, 16, 1) << "8 mm at 50 dpi";
}

TEST_F(ScanThreadTest, AStopEndsTheScanAtOnceWhileTheServiceIsSilentAndTheNextScanWorks)
{
    Open(SlowDevice());
    TScanResult result;
    std::unique_ptr<scanner::TScanThread> thread = Start(result);
    ServeUntilItReads(result);
    ASSERT_GE(result.Progress.size(), 2u) << "the scan reads";
    const std::vector<pid_t> services = sane_test::RunningServices();
    ASSERT_EQ(services.size(), 1u) << "the library runs in a service of its own";
    // A device that hangs: the service answers nothing from now on.
    ASSERT_EQ(::kill(services[0], SIGSTOP), 0);
    const auto cancelled = Clock::now();
    thread->Cancel();
    ASSERT_TRUE(WaitUntilFinished(result, std::chrono::seconds(20)));
    EXPECT_LT(Clock::now() - cancelled, std::chrono::seconds(2));
    EXPECT_EQ(result.Status, scanner::StatusCancelled);
    EXPECT_TRUE(result.Pictures.empty());
    thread.reset();

    // The next call starts a service afresh, which opens the device again;
    // the silent one is killed.
    ScansASmallPictureWhole();
    EXPECT_EQ(sane_test::RunningServices().size(), 1u);
    EXPECT_NE(sane_test::RunningServices(), services);
}

TEST_F(ScanThreadTest, ACallTheServiceDoesNotAnswerGivesUpInTimeAndTheDeviceComesBackAsItWas)
{
    Open({});
    ASSERT_EQ(scanner::SetMode("Gray"), scanner::StatusGood);
    ASSERT_EQ(scanner::SetArea({5, 5, 25, 13}), scanner::StatusGood);
    const std::vector<pid_t> services = sane_test::RunningServices();
    ASSERT_EQ(services.size(), 1u);
    ASSERT_EQ(::kill(services[0], SIGSTOP), 0);
    scanner::SetService(std::string(VISTELO_BIN_DIR_PATH) + "/" + scanner::ServiceProgramName,
                        std::chrono::milliseconds(500));
    const auto asked = Clock::now();
    EXPECT_EQ(scanner::SetResolution(75), scanner::StatusIoError);
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(3));
    EXPECT_NE(scanner::StatusText(scanner::StatusIoError).find("Verbindung zum Scanner"), std::string::npos);

    // A service started afresh has the device with what it was given.
    sane_test::UseBuiltService();
    std::vector<std::string> modes;
    std::string mode;
    ASSERT_TRUE(scanner::Choices(scanner::ModeOption, modes, mode));
    EXPECT_EQ(mode, "Gray");
    scanner::TScanArea area, limits;
    bool inPixels = true;
    ASSERT_TRUE(scanner::Area(area, limits, inPixels));
    EXPECT_EQ(area, (scanner::TScanArea{5, 5, 25, 13}));
    EXPECT_EQ(sane_test::RunningServices().size(), 1u);
    EXPECT_NE(sane_test::RunningServices(), services) << "the silent service is killed";
}

// A device that hangs in the middle of a picture: the service stops
// answering the scan's reads. The scan gives up within the answer limit as
// every other call does, the silent service is killed, and the next scan
// starts a service afresh.
TEST_F(ScanThreadTest, AScanWhoseServiceStopsAnsweringGivesUpInTimeAndTheNextScanWorks)
{
    Open(SlowDevice());
    scanner::SetService(std::string(VISTELO_BIN_DIR_PATH) + "/" + scanner::ServiceProgramName,
                        std::chrono::milliseconds(500));
    TScanResult result;
    std::unique_ptr<scanner::TScanThread> thread = Start(result);
    ServeUntilItReads(result);
    ASSERT_GE(result.Progress.size(), 2u) << "the scan reads";
    const std::vector<pid_t> services = sane_test::RunningServices();
    ASSERT_EQ(services.size(), 1u);
    ASSERT_EQ(::kill(services[0], SIGSTOP), 0);
    const auto stopped = Clock::now();
    ASSERT_TRUE(WaitUntilFinished(result, std::chrono::seconds(20))) << "the scan waits for good";
    EXPECT_LT(Clock::now() - stopped, std::chrono::seconds(5)) << "the whole picture takes about nine seconds";
    EXPECT_EQ(result.Status, scanner::StatusIoError);
    EXPECT_TRUE(result.Pictures.empty());
    thread.reset();
    const auto gone = Clock::now() + std::chrono::seconds(10);
    while (sane_test::RunningServices() == services && Clock::now() < gone)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(sane_test::RunningServices(), services) << "the silent service is killed";

    sane_test::UseBuiltService();
    ScansASmallPictureWhole();
    EXPECT_EQ(sane_test::RunningServices().size(), 1u);
}
