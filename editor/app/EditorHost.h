#pragma once

// What the editor's tools, assistants and dialogs see of the main window.
// They read and write the pictures, their selection and check marks through
// the current-show access layer (PicInfoUnit) and the preferences through
// VisteloSetup; the host adds what only the window can do: take pictures in
// or out of its list, build the show from it, refresh it, and hear that the
// preferences changed. The tools themselves sit in one table that they fill
// in when they are linked, so that the window can open them without being
// built on them.

#include <functional>
#include <string>
#include <vector>

class TObject;
class TPicInfoObject;
class TPicture;
class TVisteloList;

class TEditorHost {
public:
    virtual ~TEditorHost() = default;

    // Copies the list into the show document, which the access layer's
    // CurrentVistelo then is, for a tool that works on the whole show;
    // false when there is no show to build. ClearShowCopy empties the
    // document again afterwards.
    virtual bool BuildShowFromList() = 0;
    virtual void ClearShowCopy() = 0;
    // Adds picture files to the show, with the adding questions of the
    // window's own command.
    virtual void AddPictures(const std::vector<std::string>& Files) = 0;
    // Takes picture Index out of the show and frees it.
    virtual void RemoveItem(int Index) = 0;
    // Around many removals: the list redraws once, at the end.
    virtual void BeginListUpdate() = 0;
    virtual void EndListUpdate() = 0;
    // After a tool changed pictures: the list's texts, and the current
    // picture's settings and preview.
    virtual void UpdateAllListItems() = 0;
    virtual void PicListBoxClick(TObject* Sender) = 0;
    // The program options were accepted.
    virtual void SettingsChanged() = 0;
};

// The tools of this build; one left empty is not part of it.
struct TEditorTools {
    // Edits the entry's picture; true when it was changed.
    std::function<bool(TPicInfoObject& Entry)> EditPicture;
    // Prints the entry's picture, and a picture already loaded.
    std::function<void(TPicInfoObject& Entry)> PrintPicture;
    std::function<void(TPicture& Picture)> PrintLoadedPicture;
    // Plays a sound or music file (a stored name) in the music preview.
    std::function<void(const std::string& FileName)> PreviewMusic;
    // The assistants over the host's pictures: scanned pictures go to its
    // show, the CD assistant may build the show or remove pictures.
    std::function<void(TEditorHost& Host)> ScannerImport;
    std::function<void(TEditorHost& Host)> HTMLAssistent;
    std::function<void(TEditorHost& Host)> ConvertAssistent;
    std::function<void(TEditorHost& Host)> SoundAssistent;
    std::function<void(TEditorHost& Host)> CDAssistent;
    // The compilation assistant over a show list.
    std::function<void(TVisteloList& List)> CDListAssistent;
};

namespace EditorHost {

// The program's one table of tools, filled in by the tools' units as the
// program starts (whatever the order of its units).
TEditorTools& Tools();

// Edits picture number Index (from 0) of the open show, counted as the
// current access method counts them (the main window's list, the catalog);
// true when it was changed. False, and no editor, when the show has no such
// picture or this build has no picture editor.
bool EditShowPicture(int Index);

// The filter of every dialog that opens pictures.
std::string PictureFilter();

} // namespace EditorHost
