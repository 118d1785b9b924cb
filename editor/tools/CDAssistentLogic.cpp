// The layout of a CD folder, the autorun file, the player's files and the
// copier that fills the pictures folder.

#include "editor/tools/CDAssistentLogic.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <filesystem>

#include "core/PictureLoading.h"
#include "core/Setup.h"
#include "core/Tools.h"
#include "core/VisteloNPics.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/VexaPrgrBr.h"
#include "editor/tools/CDAssistentTexts.h"
#include "editor/tools/CDPlayerLibraries.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SaveErrors.h"
#include "platform/ui/Forms.h"

namespace CDAssistentLogic {

namespace {

// Case folding per byte, so "A.JPG" and "a.jpg" count as one taken name.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Progress bars take int; a size above INT_MAX, e.g. 5 GB, becomes INT_MAX, and the position is
// clipped the same way so it never passes the max.
int ClippedToInt(std::int64_t value) { return static_cast<int>(std::min<std::int64_t>(value, INT_MAX)); }

// Drive letters and backslashes of names stored on another system.
std::string NativeName(const std::string& name)
{
    // "C:\Pics\a.jpg" becomes "/Pics/a.jpg", which then counts as absolute in ResolveInShowFolder.
    std::string native = name;
    std::replace(native.begin(), native.end(), '\\', '/');
    if (native.size() >= 2 && std::isalpha(static_cast<unsigned char>(native[0])) && native[1] == ':')
        native.erase(0, 2);
    return native;
}

// Any entry counts: what stands where a file is named is the one meant.
bool Exists(const std::string& path)
{
    // The error_code overload does not throw; an error reading the entry counts as not existing,
    // and "" never exists.
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

// Writes the file whole or not at all; "" or the reason it failed.
std::string WriteWholeFile(const std::string& path, const std::string& text)
{
    // WriteFileAtomically throws on failure; the exception is turned into a code and then into the
    // text the messages show.
    try {
        rtl::WriteFileAtomically(path, text);
        return {};
    } catch (const std::exception& failure) {
        return rtl::SaveErrorReason(rtl::SaveErrorCode(failure));
    }
}

// CopyFileKeepDate with the file's progress on the bar (when there is one);
// the reason of a failure goes into Reason, and the file it concerns (the
// source when it could not be read, else the copy) into FailedFile.
bool CopyWithBar(const std::string& source, const std::string& dest, TVexaProgressBar* bar, rtl::TFolderBatch& batch,
                 std::string& reason, std::string* failedFile = nullptr)
{
    // Without a bar no progress callback is set. The first report, with 0 copied, sets the bar's
    // max to the file size.
    VisteloSetup::TCopyProgress progress;
    if (bar) {
        progress = [bar](std::int64_t copied, std::int64_t size) {
            if (copied == 0)
                bar->SetMax(ClippedToInt(size));
            bar->SetPosition(ClippedToInt(copied));
        };
    }
    VisteloSetup::TCopyError error;
    const bool copied = VisteloSetup::CopyFileKeepDateReporting(source, dest, progress, &error, &batch);
    // The file bar goes back to 0 after each file, copied or not, ready for the next.
    if (bar)
        bar->SetPosition(0);
    if (!copied) {
        reason = VisteloSetup::CopyErrorReason(error);
        if (failedFile)
            *failedFile = error.Reading ? source : dest;
    }
    return copied;
}

} // namespace

// The leading "\r" lets callers append several lines in a row: "\r\"a.jpg\": reason".
std::string FailedFileLine(const std::string& File, const std::string& Reason)
{
    return "\r\"" + File + "\": " + Reason;
}

// Gives "p1, p2, p3" for the messages that name every player file.
std::string PlayerFileList()
{
    std::string list;
    for (const char* file : PlayerFiles)
        list += (list.empty() ? "" : ", ") + std::string(file);
    return list;
}

// autorun.inf uses backslashes and "\r\n" line ends. For "Trip.vst" it opens the first player file
// with "<PicturesFolder>\Trip.vst" and takes that file's first icon.
std::string AutorunText(const std::string& ShowFileName)
{
    const std::string player = std::string(PlayerFolder) + "\\" + PlayerFiles[0];
    return "[autorun]\r\nOPEN=" + player + " \"" + PicturesFolder + "\\" + ShowFileName + "\"\r\nICON=" + player +
        ",0\r\n";
}

// Replaces each %s or %d, in order, with the next value: "%s of %d" with {"a", "3"} gives "a of
// 3". Placeholders beyond the values stay as written, spare values are ignored, and a lone '%' is
// copied.
std::string FillIn(std::string_view Pattern, std::initializer_list<std::string> Values)
{
    std::string text;
    auto value = Values.begin();
    for (size_t i = 0; i < Pattern.size(); ++i) {
        const bool placeholder = Pattern[i] == '%' && i + 1 < Pattern.size() &&
            (Pattern[i + 1] == 's' || Pattern[i + 1] == 'd');
        if (placeholder && value != Values.end()) {
            text += *value++;
            ++i;
        } else {
            text += Pattern[i];
        }
    }
    return text;
}

// Zero takes the plural text as well: Counted(0, ...) fills "0" into Many.
std::string Counted(int Count, std::string_view One, std::string_view Many)
{
    return Count == 1 ? std::string(One) : FillIn(Many, {std::to_string(Count)});
}

// Falls back to the stored name so a missing file can still be named.
std::string DisplayName(const std::string& Name, const std::string& Base)
{
    const std::string found = PictureLoading::RelFileName(Name, Base);
    return found.empty() ? Name : found;
}

// An empty text means the folder exists; Reason may be null and is left untouched on success.
bool ForceFolder(const std::string& Folder, std::string* Reason)
{
    const std::string why = rtl::ForceFolderTellingWhy(Folder);
    if (!why.empty() && Reason)
        *Reason = why;
    return why.empty();
}

// The text for a file not found, so an empty source reads like a missing file.
std::string MissingFileReason() { return VisteloSetup::CopyErrorReason({ENOENT, true}); }

// Absolute names are taken as they stand, relative ones from the show's folder; either way the
// file beside the show with the same bare name is tried last. Show "/m/show.vst" with "C:\p\x.jpg"
// tries "/p/x.jpg", then "/m/x.jpg", else "".
std::string ResolveInShowFolder(const std::string& Name, const std::string& ShowFile)
{
    if (Name.empty())
        return {};
    const std::string native = NativeName(Name);
    const std::string showFolder = rtl::ExtractFilePath(NativeName(ShowFile));
    if (native.front() == '/') {
        if (Exists(native))
            return native;
    } else if (!showFolder.empty() && Exists(showFolder + native)) {
        return showFolder + native;
    }
    // A show moved together with its pictures: the file beside the show.
    const std::string besideShow = showFolder.empty() ? std::string() : showFolder + rtl::ExtractFileName(native);
    return Exists(besideShow) ? besideShow : std::string();
}

// --- TFileCopier ---

TFileCopier::TFileCopier(std::string Folder, TVexaProgressBar* FileBar)
    : folder_(Tools::DirName(Folder)), fileBar_(FileBar)
{ }

// Checks without reserving: "a.jpg" taken gives "a (2).jpg", then "a (3).jpg", compared without
// case.
std::string TFileCopier::FreeName(const std::string& Name) const
{
    const std::string ext = rtl::ExtractFileExt(Name);
    const std::string stem = Name.substr(0, Name.size() - ext.size());
    std::string name = Name;
    for (int n = 2; takenNames_.count(Lower(name)); ++n)
        name = stem + " (" + std::to_string(n) + ")" + ext;
    return name;
}

// Later copies and reservations avoid the name; used for the show and list files.
std::string TFileCopier::ReserveName(const std::string& Name)
{
    const std::string name = FreeName(Name);
    takenNames_.insert(Lower(name));
    return name;
}

// A source is copied once: a later call with the same path string returns the first name without
// copying, so a picture used twice fills one file. The name is taken only after a successful copy,
// so a failed one stays free.
std::string TFileCopier::Copy(const std::string& Source, std::string* Reason)
{
    std::string reason = MissingFileReason();
    if (Source.empty()) {
        if (Reason)
            *Reason = reason;
        return {};
    }
    if (const auto known = copied_.find(Source); known != copied_.end())
        return known->second;
    const std::string name = FreeName(rtl::ExtractFileName(Source));
    if (!CopyWithBar(Source, folder_ + name, fileBar_, batch_, reason)) {
        if (Reason)
            *Reason = reason;
        return {};
    }
    copied_.emplace(Source, name);
    takenNames_.insert(Lower(name));
    return name;
}

// Returns the number of entries that failed, picture or sound, each entry counted once. A sound is
// copied only when its picture arrived; without CopySounds it keeps its stored name.
int CopyShowPictures(const TVistelo& Show, const std::string& ShowFile, bool TickedOnly, bool CopySounds,
                     TFileCopier& Copier, TVistelo* Target, TVexaProgressBar* Overall,
                     std::vector<std::string>* NotCopied)
{
    int failures = 0;
    for (int i = 0; i < Show.Count; ++i) {
        const TPicInfoObject* entry = Show.GetPicInfo(i);
        if (!entry || (TickedOnly && !entry->ShowImage))
            continue;
        std::string reason;
        const std::string name = Copier.Copy(PictureLoading::RelFileName(entry->FileName, ShowFile), &reason);
        std::string soundName = entry->Sound;
        bool copied = !name.empty();
        if (copied && CopySounds && !entry->Sound.empty()) {
            soundName = Copier.Copy(PictureLoading::RelFileName(entry->Sound, ShowFile), &reason);
            copied = !soundName.empty();
        }
        if (!copied) {
            ++failures;
            if (NotCopied)
                NotCopied->push_back(DisplayName(name.empty() ? entry->FileName : entry->Sound, ShowFile) + ": " +
                                     reason);
        }
        // A picture that arrived is listed; a sound that did not is dropped
        // rather than left naming a file the folder does not have.
        if (Target && !name.empty()) {
            TPicInfoObject copy;
            copy.Assign(entry);
            copy.FileName = name;
            copy.Sound = soundName;
            Target->AddDia(copy);
        }
        // The bar moves for every entry visited, failed ones too; ProcessMessages keeps the window
        // answering during long copies.
        if (Overall)
            Overall->SetPosition(Overall->Position() + 1);
        if (Application)
            Application->ProcessMessages();
    }
    return failures;
}

// --- TCDFolderMaker: the player, the autorun file, the start program ---

TCDFolderMaker::TCDFolderMaker(const std::string& Target, TCDBars Bars)
    : HomeDir(Setup::HomeDir), target_(rtl::ExcludeTrailingPathDelimiter(Target)), bars_(Bars),
      copier_(PicturesDir(), Bars.File)
{ }

// Both folders end in "/", so file names are appended directly.
std::string TCDFolderMaker::PicturesDir() const { return Tools::DirName(target_) + PicturesFolder + "/"; }

std::string TCDFolderMaker::PlayerDir() const { return Tools::DirName(target_) + PlayerFolder + "/"; }

std::string TCDFolderMaker::BurnHint()
{
    return FillIn(CDAssistentTexts::BurnHint, {CDAssistentTexts::BurningProgram});
}

// Without an overall bar, this and AddToOverallMax do nothing.
void TCDFolderMaker::StepOverall()
{
    if (bars_.Overall)
        bars_.Overall->SetPosition(bars_.Overall->Position() + 1);
}

void TCDFolderMaker::AddToOverallMax(int Count)
{
    if (bars_.Overall)
        bars_.Overall->SetMax(bars_.Overall->Max() + Count);
}

// Copies each player file from the home folder and stops at the first failure; each attempt moves
// the overall bar, as counted at the start of CreateShowCD. The libraries follow only when all
// player files arrived.
bool TCDFolderMaker::CopyPlayerFiles(std::string& ErrorText)
{
    const std::string playerDir = PlayerDir();
    std::string reason;
    if (!ForceFolder(playerDir, &reason)) {
        ErrorText += FillIn(CDAssistentTexts::FolderNotCreatedAdded, {rtl::ExcludeTrailingPathDelimiter(playerDir)}) +
            "\r" + reason;
        return false;
    }
    const std::string home = Tools::DirName(HomeDir);
    for (const char* file : PlayerFiles) {
        std::string failed;
        // failed receives the source if it could not be read, else the copy, for the message's
        // last line.
        const bool copied = CopyWithBar(home + file, playerDir + file, bars_.File, copier_.Batch(), reason, &failed);
        StepOverall();
        if (!copied) {
            ErrorText += FillIn(CDAssistentTexts::PlayerFilesNotCopied,
                                {rtl::ExcludeTrailingPathDelimiter(playerDir), PlayerFileList(), home}) +
                FailedFileLine(failed, reason);
            return false;
        }
    }
    return CopyPlayerLibraries(ErrorText);
}

// Copies the libraries the plan lists, each into its subfolder, stopping at the first failure, and
// then writes the plan's config file. Problems found while planning skip all copying. Finally the
// folder is checked for unmet needs, and every problem is reported in one message.
bool TCDFolderMaker::CopyPlayerLibraries(std::string& ErrorText)
{
    const std::string playerDir = PlayerDir();
    const CDPlayerLibraries::TPlayerCopy plan = CDPlayerLibraries::PlanCopy(
        Tools::DirName(HomeDir), {PlayerFiles.begin(), PlayerFiles.end()}, PlayerFiles[0]);
    std::vector<std::string> problems = plan.Problems;
    if (problems.empty()) {
        // The bar grows by the planned files only when they are copied.
        AddToOverallMax(static_cast<int>(plan.Files.size()));
        for (const auto& [source, name] : plan.Files) {
            const std::string dest = playerDir + name;
            std::string reason;
            const bool copied = ForceFolder(rtl::ExtractFilePath(dest), &reason) &&
                CopyWithBar(source, dest, bars_.File, copier_.Batch(), reason);
            StepOverall();
            if (!copied) {
                problems.push_back("\"" + source + "\" konnte nicht kopiert werden. " + reason);
                break;
            }
        }
    }
    // The config file is written only when the plan names one and nothing failed before.
    if (problems.empty() && !plan.ConfigFileName.empty()) {
        if (const std::string reason = WriteWholeFile(playerDir + plan.ConfigFileName, plan.ConfigText);
            !reason.empty())
            problems.push_back("\"" + playerDir + plan.ConfigFileName + "\" konnte nicht erstellt werden. " + reason);
    }
    // What the folder needs must be in it: checked as the target's loader
    // will look, so a folder that could not start elsewhere is never made.
    if (problems.empty())
        problems = CDPlayerLibraries::UnmetNeeds(playerDir, PlayerFiles[0]);
    if (problems.empty())
        return true;
    std::string lines;
    for (const std::string& problem : problems)
        lines += "\r" + problem;
    ErrorText += FillIn(CDAssistentTexts::PlayerLibrariesNotCopied,
                        {rtl::ExcludeTrailingPathDelimiter(playerDir), lines});
    return false;
}

// The autorun file sits at the root of the target, beside the player and pictures folders.
bool TCDFolderMaker::WriteAutorunInf(const std::string& ShowFileName, std::string& ErrorText)
{
    // Written whole or not at all: a failure leaves no half file behind.
    const std::string path = Tools::DirName(target_) + AutorunFileName;
    const std::string reason = WriteWholeFile(path, AutorunText(ShowFileName));
    if (!reason.empty())
        ErrorText += FillIn(CDAssistentTexts::FileNotCreated, {path}) + "\r" + reason;
    return reason.empty();
}

// The start program is copied from the home folder to the target's root; like the player files, it
// moves the overall bar whether copied or not.
bool TCDFolderMaker::CopyStartProgram(std::string& ErrorText)
{
    const std::string home = Tools::DirName(HomeDir);
    std::string reason;
    std::string failed;
    const bool copied = CopyWithBar(home + StartProgram, Tools::DirName(target_) + StartProgram, bars_.File,
                                    copier_.Batch(), reason, &failed);
    StepOverall();
    if (!copied)
        ErrorText += FillIn(CDAssistentTexts::PlayerFilesNotCopied, {target_, StartProgram, home}) +
            FailedFileLine(failed, reason);
    return copied;
}

} // namespace CDAssistentLogic
