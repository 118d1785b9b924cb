#include "editor/app/VisteloSetup.h"

#include "core/Setup.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SaveErrors.h"

namespace VisteloSetup {

namespace {

using Row = TPreference;

// Every preference in the order it is read and written: key, variable,
// default (none for a setting shared with the other programs: the shared
// package gives it) and range. The scanner's import switch is stored twice,
// as it always was.
std::vector<TPreference> MakeTable()
{
    using namespace Setup;
    using JPEGCompressionWord::MakeJPEGCompressionWord;
    return {
        Row::Bool("ShowPreview", ShowPreview, true),
        Row::Bool("KeepPreviewProportions", KeepPreviewProportions, true),
        Row::Bool("SmoothScale", SmoothScale),
        Row::Bool("ConfirmExit", ConfirmExit, true),
        Row::Bool("DoublePicsCheck", DoublePicsCheck, true),
        Row::Bool("AnimateLogo", AnimateLogo, true),
        Row::Bool("HideMouseCursor", HideMouseCursor),
        Row::Bool("BackgroundVisteloPrefs", BackgroundVisteloPrefs),
        Row::Bool("BackgroundSaveChange", BackgroundSaveChange),
        Row::Bool("DragFilenames", DragFilenames),
        Row::Bool("ShowErrorInShow", ShowErrorInShow),
        Row::Bool("DragManyPicsUseFilenames", DragManyPicsUseFilenames),
        Row::Bool("ConvertDescriptionsTags", ConvertDescriptionsTags, true),
        Row::Bool("SpeedUpJPEGPreview", SpeedUpJPEGPreview),
        Row::Bool("HTMLAddCopyright", HTMLAddCopyright, true),
        Row::Bool("LowMemory", LowMemory),
        Row::Folder("PicDir", PicDir),
        Row::Folder("VisteloDir", VisteloDir),
        Row::Bool("ForceUseInternalMP3Player", ForceUseInternalMP3Player),
        Row::Bool("ScanAssistImportToVistelo", ScanAssistImportToVistelo, true),
        Row::JPEGWord("ScanAssistJPEGCompression", ScanAssistJPEGCompression, MakeJPEGCompressionWord(100, false)),
        Row::Bool("ScanAssistTargaCompression", ScanAssistTargaCompression, true),
        Row::Bool("ScanAssistImportToVistelo", ScanAssistImportToVistelo, true),
        Row::Bool("ScanAssistDontAskAnymore", ScanAssistDontAskAnymore, false),
        Row::Integer("ScanAssistPicFormat", ScanAssistPicFormat, 0, 0, 2),
        Row::Integer("CatalogThumbWidth", CatalogThumbWidth, 10, 1000),
        Row::Integer("CatalogThumbHeight", CatalogThumbHeight, 10, 1000),
        Row::Bool("CatalogShowFilename", CatalogShowFilename),
        Row::Bool("CatalogSaveThumbNailsInVistelo", CatalogSaveThumbNailsInVistelo, true),
        Row::Bool("CatalogMarkDropTarget", CatalogMarkDropTarget),
        Row::Bool("CatalogDropDropSorting", CatalogDropDropSorting, true),
        Row::Bool("CatalogMarkDontShow", CatalogMarkDontShow),
        Row::JPEGWord("CatalogThumbnailJPEGCompression", CatalogThumbnailJPEGCompression,
                      MakeJPEGCompressionWord(30, false)),
        Row::Integer("SoundSampleRate", SoundSampleRate, 22050, MinSampleRate, MaxSampleRate),
        Row::Integer("SoundSampleSize", SoundSampleSize, 16, 8, 16),
        Row::Bool("SoundStereo", SoundStereo, false),
        Row::Bool("SoundUseUserDir", SoundUseUserDir, false),
        Row::String("SoundUserDir", SoundUserDir),
        Row::Bool("VexaPaintAutoPreview", VexaPaintAutoPreview, false),
        Row::Integer("StdPause", stdPause, 1, MaxPause),
        Row::Bool("StdRandomOrder", stdRandomOrder),
        Row::Bool("StdShowFilenameInNavigationBar", stdShowFilenameInNavigationBar),
        Row::Bool("StdShowNoDescription", stdShowNoDescription),
        Row::Bool("StdStartFullScreen", stdStartFullScreen),
        Row::Bool("StdShowNavigationBar", stdShowNavigationBar),
        Row::Bool("StdShowCommentsBox", stdShowCommentsBox),
    };
}

// Made while the program starts, before anything can change a shared
// setting (whose start value the row takes as its default); the editor's own
// preferences get their defaults here.
const std::vector<TPreference>& StartedTable()
{
    static const std::vector<TPreference> table = [] {
        std::vector<TPreference> rows = MakeTable();
        for (const TPreference& row : rows)
            if (!row.Shared() && row.Kind() != TPreferenceKind::Folder)
                row.Reset();
        return rows;
    }();
    return table;
}

[[maybe_unused]] const std::vector<TPreference>& startValues = StartedTable();

// Opens the editor's key and hands every preference to the step; a value that
// fails (missing, of another type or out of range, not writable) is passed
// over alone.
void ForEachPreference(void (TPreference::*step)(TRegistry&) const)
{
    // The folders not stored yet start at the user's pictures.
    for (const TPreference& row : Preferences())
        row.PutStartFolder();
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    try {
        if (!registry.OpenKey(VisteloRegistryKey, true))
            return;
    } catch (const std::exception&) {
        return;
    }
    for (const TPreference& row : Preferences()) {
        try {
            (row.*step)(registry);
        } catch (const std::exception&) {
            // Read: the variable keeps its value. Written: the others still are.
        }
    }
    registry.CloseKey();
}

} // namespace

const std::vector<TPreference>& Preferences() { return StartedTable(); }

const TPreference* FindPreference(const void* Variable)
{
    for (const TPreference& row : Preferences())
        if (row.Holds(Variable))
            return &row;
    return nullptr;
}

void LoadPreferences() { ForEachPreference(&TPreference::Read); }

void SavePreferences() { ForEachPreference(&TPreference::Write); }

bool WritePlayerIni(const std::string& FileName, std::string* Reason)
{
    try {
        TIniFile ini(FileName);
        ini.WriteBool(PlayerIniSection, "SmoothScale", Setup::SmoothScale);
        ini.WriteBool(PlayerIniSection, "ShowErrorInShow", Setup::ShowErrorInShow);
        ini.WriteBool(PlayerIniSection, "DontShowInfoBtn", Setup::DontShowInfoBtn);
        ini.WriteBool(PlayerIniSection, "ForceUseInternalMP3Player", Setup::ForceUseInternalMP3Player);
        return true;
    } catch (const std::exception& failure) {
        if (Reason)
            *Reason = rtl::SaveErrorReason(rtl::SaveErrorCode(failure));
        return false;
    }
}

} // namespace VisteloSetup
