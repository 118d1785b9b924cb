/*
 * Helpers behind the sound assistant: a text giving a WAV file's duration and byte size, a
 * proposed WAV path for a picture, and a walk through the picture list. The walk skips pictures
 * that the chosen filter excludes. IsChosen decides whether a picture belongs to the chosen set,
 * and NextPicture steps one index at a time in either direction, asking IsChosen at each step
 * until it finds a match or runs off the end of the list.
 */
#include "editor/tools/SoundAssistentLogic.h"

#include <sys/stat.h>

#include "catalog/PicInfoUnit.h"
#include "core/VisteloNPics.h"
#include "platform/media/WAVTools.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"

namespace SoundAssistentLogic {

std::string DescribeSoundFile(const std::string& FileName)
{
    struct stat info { };
    // Empty paths, missing paths and anything that is not a regular file, such as a folder, give
    // NoInformation before the header is read.
    if (FileName.empty() || stat(FileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return NoInformation;
    TWAVInfo wav;
    try {
        WAVTools::ReadWAVHeader(FileName, wav);
    } catch (const std::exception&) {
        return NoInformation;
    }
    // A format without bytes per second would divide by zero.
    if (wav.DataLength < 0 || wav.Format.AvgBytesPerSec == 0)
        return NoInformation;
    const TFormatSettings german;
    // Example: 88200 data bytes at 44100 bytes per second give 2 seconds. The text shows this with
    // three decimals, followed by the byte count with no decimals.
    const double seconds = static_cast<double>(wav.DataLength) / wav.Format.AvgBytesPerSec;
    return rtl::FloatToStrF(seconds, ffFixed, 18, 3, german) + "s (" +
        rtl::FloatToStrF(static_cast<double>(wav.DataLength), ffNumber, 18, 0, german) + " Bytes)";
}

std::string ProposedSoundName(const std::string& PictureFile, bool UseUserDir, const std::string& UserDir)
{
    const std::string name = rtl::ChangeFileExt(rtl::ExtractFileName(PictureFile), ".wav");
    // An empty UserDir falls back to the picture's own folder, even when UseUserDir is set.
    if (UseUserDir && !UserDir.empty())
        return rtl::IncludeTrailingPathDelimiter(UserDir) + name;
    return rtl::ExtractFilePath(PictureFile) + name;
}

bool IsChosen(int Index, TSoundAssistChoice Choice)
{
    switch (Choice) {
    case scGreenMarked: {
        const TPicInfoObject* entry = PicInfoUnit::GetPicInfoObject(Index);
        return entry && entry->ShowImage;
    }
    case scMarked: return PicInfoUnit::PicSelected(Index);
    // scAll accepts every index inside the picture list, so out-of-range indexes are rejected here
    // too.
    default: return Index >= 0 && Index < PicInfoUnit::PicCount();
    }
}

int NextPicture(int Current, TSoundAssistChoice Choice, bool Forward)
{
    const int count = PicInfoUnit::PicCount();
    const int step = Forward ? 1 : -1;
    // The search starts one step past Current. Reaching either end returns Current unchanged, so
    // the caller sees no move. Example: with Current 2, Forward, a count of 5 and pictures 3 and 4
    // not chosen, the result is 2.
    for (int index = Current + step; index >= 0 && index < count; index += step)
        if (IsChosen(index, Choice))
            return index;
    return Current;
}

} // namespace SoundAssistentLogic
