#include "platform/scanner/ScanThread.h"

#include "platform/scanner/Scanner.h"

#include <new>

namespace scanner {

IMPLEMENT_CLASS(TScanThread)

namespace {

constexpr std::uint64_t UnknownStep = 256 * 1024;

// How far a read has come, in the steps progress is told in.
std::uint64_t StepOf(std::uint64_t done, std::uint64_t total)
{
    return total > 0 ? done * 100 / total : done / UnknownStep;
}

} // namespace

TScanThread::TScanThread(bool FromFeeder, TEvents Events)
    : TThread(false), fromFeeder_(FromFeeder), events_(std::move(Events))
{
    AfterConstruction();
}

TScanThread::~TScanThread() { TerminateAndJoin(); }

void TScanThread::Execute()
{
    int status = StatusInvalid;
    try {
        status = ScanPictures();
    } catch (const std::bad_alloc&) {
        status = StatusNoMem;
    } catch (...) {
        // What an event raised ends the scan; the device is stopped all the same.
    }
    // After the last frame, and after a stop part-way, the device's
    // operation must be ended before it can scan again (a stop part-way
    // ends the layer's service, which does it).
    scanner::Cancel();
    Synchronize([&] {
        if (events_.Finished)
            events_.Finished(status);
    });
}

int TScanThread::ScanPictures()
{
    for (int picture = 0;; ++picture) {
        if (Terminated())
            return StatusCancelled;
        TReadWatch watch;
        watch.Stop = [this] { return Terminated(); };
        watch.Progress = [this, picture](std::uint64_t done, std::uint64_t total) {
            if (StepOf(done, total) != stepTold_)
                TellProgress(picture, done, total);
        };
        const int started = scanner::Start(watch);
        // The feeder ran empty after its pages: the scan is done.
        if (started == StatusNoDocs && picture > 0)
            return StatusGood;
        if (started != StatusGood)
            return started;
        TellProgress(picture, 0, 0);
        HGLOBAL dib = nullptr;
        if (const int read = ReadImage(dib, watch); read != StatusGood)
            return read;
        Synchronize([&] {
            if (events_.Picture)
                events_.Picture(dib);
            else
                ui::GlobalFree(dib);
        });
        if (!fromFeeder_)
            return StatusGood;
    }
}

void TScanThread::TellProgress(int Picture, std::uint64_t Done, std::uint64_t Total)
{
    stepTold_ = StepOf(Done, Total);
    if (events_.Progress)
        Synchronize([&] { events_.Progress(Picture, Done, Total); });
}

} // namespace scanner
