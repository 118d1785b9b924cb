// The runs of the compilation assistant: the CD folder of a show and of a
// show list, and copying the ticked pictures.

#include "editor/tools/CDAssistentLogic.h"

#include <map>

#include "catalog/PicInfoUnit.h"
#include "core/PictureLoading.h"
#include "core/Tools.h"
#include "core/VisteloList.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/VexaPrgrBr.h"
#include "editor/tools/CDAssistentTexts.h"
#include "platform/rtl/Files.h"
#include "platform/ui/Dialogs.h"

namespace CDAssistentLogic {

using namespace CDAssistentTexts;

namespace {

// Shows an information box with OK and Help buttons; Help opens the given help context, so done
// and failed reports can point to different pages.
void TellDone(const std::string& Text, int HelpContext)
{
    ui::MessageDlg(Text, mtInformation, {mbOK, mbHelp}, HelpContext);
}

// Each on a line of its own, after the line the caller ends with a colon.
std::string Lines(const std::vector<std::string>& Items)
{
    // Each item is preceded by "\r", so {"a.jpg: x", "b.jpg: y"} gives "\ra.jpg: x\rb.jpg: y" and
    // an empty list gives "", which leaves the pattern's colon line bare.
    std::string text;
    for (const std::string& item : Items)
        text += "\r" + item;
    return text;
}

// The player ini beside the player; a failure is told with the others (the
// player then plays with its own defaults).
void WritePlayerIniInto(const std::string& PlayerDir, std::string& Errors)
{
    // PlayerDir() ends in "/", so the ini name is appended directly; the failure text joins Errors
    // but the run goes on.
    const std::string file = PlayerDir + PlayerIni;
    if (std::string reason; !VisteloSetup::WritePlayerIni(file, &reason))
        Errors += FillIn(FileNotCreated, {file}) + "\r" + reason;
}

} // namespace

// Returns the number of failures, 0 or 1, so the caller can add it to its count. Only a user logo
// is copied; LogoFilename of Target changes only when the copy arrived.
int TCDFolderMaker::CopyLogoPicture(const TVistelo& Show, const std::string& ShowFile, TVistelo& Target,
                                    std::string& ErrorText)
{
    if (Show.Logo != lUserLogo)
        return 0;
    std::string reason;
    const std::string name = copier_.Copy(PictureLoading::RelFileName(Show.LogoFilename, ShowFile), &reason);
    if (!name.empty()) {
        Target.LogoFilename = name;
        return 0;
    }
    // DisplayName shows the resolved path when the file was found, else the name as the show
    // stores it.
    ErrorText += FillIn(LogoNotCopied, {DisplayName(Show.LogoFilename, ShowFile)}) + "\r" + reason;
    return 1;
}

// Copies each line of MusicFileNames through the shared copier. Target's list becomes the copied
// names only, one per "\r\n" line, so failed songs are dropped from the CD show. It returns 1
// however many songs failed.
int TCDFolderMaker::CopyBackgroundSongs(const TVistelo& Show, const std::string& ShowFile, TVistelo& Target,
                                        std::string& ErrorText)
{
    if (!Show.PlayMusic || Show.MusicFileNames.empty())
        return 0;
    std::string copiedSongs;
    std::string failedSongs;
    std::string reasons;
    const int count = Tools::CountLines(Show.MusicFileNames);
    for (int i = 0; i < count; ++i) {
        const std::string song = Tools::GetStrNr(Show.MusicFileNames, i);
        std::string reason;
        const std::string name = copier_.Copy(PictureLoading::RelFileName(song, ShowFile), &reason);
        if (!name.empty()) {
            copiedSongs += name + "\r\n";
        } else {
            // Failed songs are joined as "a.mp3, b.mp3" for the headline, while FailedFileLine
            // gives each its own line with its reason.
            failedSongs += (failedSongs.empty() ? "" : ", ") + song;
            reasons += FailedFileLine(song, reason);
        }
    }
    Target.MusicFileNames = copiedSongs;
    if (failedSongs.empty())
        return 0;
    ErrorText += FillIn(SongsNotCopied, {failedSongs}) + reasons;
    return 1;
}

// Order of a run: reserve the show's name, make the pictures folder, then copy the logo, pictures,
// songs and fonts. For a single show it goes on with player files, then the show file, autorun and
// start program, then the ini. With SingleShow false, nothing is shown to the user; Status and
// ErrorText carry the outcome to the list's run.
TCDResult TCDFolderMaker::CreateShowCD(const TVistelo& Show, bool SingleShow, const std::string& ShowFile,
                                       bool CopySounds, bool CopyAll)
{
    TCDResult result;
    // Shows of one name from different folders each keep their own file.
    const std::string showName = result.ShowName = copier_.ReserveName(rtl::ExtractFileName(ShowFile));
    // For a single show, the bar starts with one step per player file plus one for the start
    // program. Pictures are added below, library files in CopyPlayerLibraries.
    if (bars_.Overall) {
        bars_.Overall->SetPosition(0);
        bars_.Overall->SetMax(SingleShow ? static_cast<int>(PlayerFiles.size()) + 1 : 0);
    }

    // Without the trailing delimiter, for use in messages.
    const std::string picturesFolder = rtl::ExcludeTrailingPathDelimiter(PicturesDir());
    // No folder means nothing can be copied: a single show reports it in a dialog, a show of a
    // list hands the text back, and both end as cdsFailed.
    if (std::string reason; !ForceFolder(PicturesDir(), &reason)) {
        result.Status = cdsFailed;
        if (SingleShow)
            ui::MessageDlg(FillIn(FolderNotCreated, {picturesFolder}) + "\r\r" + reason, mtError, {mbOK}, 0);
        else
            result.ErrorText = FillIn(FolderNotCreatedAdded, {picturesFolder}) + "\r" + reason;
        return result;
    }

    // The target starts with the show's settings only; CopyShowPictures adds each picture that
    // arrived, with its new name.
    TConfigVistelo target;
    target.AssignConfig(Show);
    std::string& errors = result.ErrorText;
    // Every kind of failure adds to the count: a failed logo must not be
    // forgotten once the pictures were copied.
    result.Failures += CopyLogoPicture(Show, ShowFile, target, errors);
    // Counts the entries CopyShowPictures will visit (all with CopyAll, else only ticked), so the
    // bar's max matches its steps.
    int toCopy = 0;
    for (int i = 0; i < Show.Count; ++i)
        toCopy += CopyAll || Show.GetPicInfo(i)->ShowImage ? 1 : 0;
    AddToOverallMax(toCopy);
    std::vector<std::string> notCopied;
    // TickedOnly is !CopyAll; sounds follow CopySounds.
    result.Failures += CopyShowPictures(Show, ShowFile, !CopyAll, CopySounds, copier_, &target, bars_.Overall,
                                        &notCopied);
    if (!notCopied.empty())
        errors += FillIn(PicturesNotCopied, {Lines(notCopied)});
    result.Failures += CopyBackgroundSongs(Show, ShowFile, target, errors);
    std::string failedFont;
    std::string fontReason;
    // Fonts are copied only when a font list exists and has entries; CopyUsedFonts also stores the
    // CD font list in target.
    if (Fonts && Fonts->Count() > 0 && !CopyUsedFonts(&target, failedFont, fontReason)) {
        ++result.Failures;
        errors += FillIn(FontsNotCopied, {failedFont}) + "\r" + fontReason;
    }
    const std::string hint = BurnHint();

    // A failure here skips saving the show; the && chain then also skips the autorun file and
    // start program.
    bool ok = !SingleShow || CopyPlayerFiles(errors);
    if (ok) {
        std::string reason;
        ok = target.SaveToFile(PicturesDir() + showName, &reason);
        if (!ok)
            errors += FillIn(ShowNotSaved, {PicturesDir() + showName, picturesFolder}) + "\r" + reason;
    }
    // Short-circuit: the start program is copied only if the autorun file was written.
    if (ok && SingleShow)
        ok = WriteAutorunInf(showName, errors) && CopyStartProgram(errors);

    // Counted picks the singular text for 1, else fills the number into the plural: 3 gives "3
    // ...".
    const std::string failures = Counted(result.Failures, FailuresOne, FailuresMany);
    const std::string pictures = Counted(Show.Count, OfPicturesOne, OfPicturesMany);
    // A show of a list gets the player ini once from the list's run, which
    // alone makes the player folder.
    if (SingleShow)
        WritePlayerIniInto(PlayerDir(), errors);
    // Finishing the chain with failures still counts as done, only marked cdsDoneWithFailures.
    if (ok) {
        result.Status = result.Failures ? cdsDoneWithFailures : cdsDone;
        if (SingleShow)
            TellDone(result.Failures ? FillIn(DoneWithFailures, {target_, failures, pictures, hint, errors})
                                     : FillIn(Done, {Tools::DirName(target_), hint, errors}),
                     HelpDone);
    } else {
        result.Status = cdsFailed;
        if (SingleShow)
            TellDone(result.Failures ? FillIn(FailedWithFailures, {target_, failures, pictures, errors})
                                     : FillIn(Failed, {Tools::DirName(target_), errors}),
                     HelpFailed);
    }
    return result;
}

// Makes one CD folder for a whole list. Fonts are copied once, with no target show, and each
// distinct show goes through CreateShowCD silently. The list names only shows that did not fail.
// It returns true even when it fails; the outcome goes to the user in a dialog.
bool TCDFolderMaker::CreateListCD(const TVisteloList& List)
{
    TVisteloList cdList;
    cdList.AssignConfig(&List);
    // The pictures folder is also made per show, but without it the list itself has nowhere to go.
    if (std::string reason; !ForceFolder(PicturesDir(), &reason)) {
        ui::MessageDlg(std::string(ListFolderNotCreated) + "\r\r" + reason, mtError, {mbOK}, 0);
        return false;
    }
    // Reserved in the same copier as the shows and pictures, so a show file of the same name gets
    // " (2)" instead of overwriting the list.
    const std::string listName = copier_.ReserveName(rtl::ExtractFileName(List.FileName));
    int problems = 0;
    std::string errors;
    std::string failedFont;
    std::string fontReason;
    if (Fonts && Fonts->Count() > 0 && !CopyUsedFonts(nullptr, failedFont, fontReason)) {
        ++problems;
        errors += FillIn(FontsNotCopied, {failedFont}) + "\r" + fontReason;
    }
    // A show listed twice is made once; both entries name it.
    std::map<std::string, TCDResult> made;
    for (TListItem* node = List.Items->Head; node; node = node->NextItem) {
        const auto* item = dynamic_cast<const TVisteloListItem*>(node);
        if (!item)
            continue;
        // The resolved path is the key, so two entries naming one file in different ways still
        // share one result.
        const std::string showFile = PictureLoading::RelFileName(item->ShowFile, List.FileName);
        auto known = made.find(showFile);
        if (known == made.end()) {
            TConfigVistelo show;
            if (showFile.empty() || show.LoadFromFile(showFile, false, false) != dlrOK)
                continue; // a show that does not load is left out without a word
            // CopyAll false and CopySounds true: only ticked pictures, with their sounds.
            known = made.emplace(showFile, CreateShowCD(show, false, showFile, true, false)).first;
            const TCDResult& result = known->second;
            if (result.Status != cdsDone) {
                // A show left out counts its reason among its errors.
                const int count = result.Failures + (result.Status == cdsFailed ? 1 : 0);
                errors += FillIn(ListShowProblems, {showFile, std::to_string(count), result.ErrorText});
                ++problems;
            }
        }
        // Failed shows are left out of the CD list, each repeat as well.
        if (known->second.Status == cdsFailed)
            continue;
        auto entry = std::make_unique<TVisteloListItem>();
        entry->Assign(*item);
        // The entry names the show by its reserved file name, which sits in the pictures folder
        // beside the list.
        entry->ShowFile = known->second.ShowName;
        cdList.Items->AddItem(std::move(entry));
    }
    cdList.FileName = PicturesDir() + listName;
    bool starts = cdList.SaveToFile(cdList.FileName);
    if (!starts)
        errors += FillIn(ListNotSaved, {cdList.FileName});

    // The player ini is written even when the list or player files failed; autorun and start
    // program only when all went well.
    starts = starts && CopyPlayerFiles(errors);
    WritePlayerIniInto(PlayerDir(), errors);
    starts = starts && WriteAutorunInf(listName, errors) && CopyStartProgram(errors);
    const std::string hint = BurnHint() + "\r\r";
    // Three outcomes: the folder cannot start, it starts with shows that had problems, or all went
    // well.
    if (!starts)
        TellDone(FillIn(Failed, {Tools::DirName(target_), errors}), HelpFailed);
    else if (problems)
        TellDone(FillIn(ListDoneWithProblems, {target_, Counted(problems, ShowsOne, ShowsMany), errors, hint}),
                 HelpDone);
    else
        TellDone(FillIn(Done, {Tools::DirName(target_), hint, errors}), HelpDone);
    return true;
}

// Copies only ticked pictures into Folder through a copier of its own, so names are free there
// whatever a CD folder holds. With CreateShow it also writes a show naming the copies, without
// music and with the standard logo, since neither is copied. Ends with one report dialog.
void CopyTickedPictures(const TVistelo& Show, const std::string& ShowFile, const std::string& Folder, bool CopySounds,
                        bool CreateShow, TCDBars Bars)
{
    int ticked = 0;
    for (int i = 0; i < Show.Count; ++i)
        ticked += Show.GetPicInfo(i)->ShowImage ? 1 : 0;
    if (Bars.Overall) {
        Bars.Overall->SetPosition(0);
        Bars.Overall->SetMax(ticked);
    }
    std::unique_ptr<TConfigVistelo> target;
    if (CreateShow) {
        target = std::make_unique<TConfigVistelo>();
        target->AssignConfig(Show);
        target->MusicFileNames.clear();
        target->Logo = lStdLogo;
    }
    TFileCopier copier(Folder, Bars.File);
    std::vector<std::string> notCopied;
    int failures = CopyShowPictures(Show, ShowFile, true, CopySounds, copier, target.get(), Bars.Overall, &notCopied);
    // A show that could not be written is one more file that did not arrive.
    const std::string showCopy = Tools::DirName(Folder) + rtl::ExtractFileName(ShowFile);
    if (std::string reason; target && !target->SaveToFile(showCopy, &reason)) {
        ++failures;
        notCopied.push_back(reason); // names the file
    }
    // Failures are counted in files, the show file included.
    ui::MessageDlg(
        failures ? FillIn(CopyDoneWithFailures, {Folder, Counted(failures, FilesOne, FilesMany), Lines(notCopied)})
                 : FillIn(CopyDone, {Folder}),
        mtInformation, {mbOK}, 0);
}

} // namespace CDAssistentLogic
