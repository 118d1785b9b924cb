/*
 * Keeps the program's single table of editor tools, opens the picture editor on a picture of the
 * open show through that table, and builds the filter string used by every picture open dialog.
 */
#include "editor/app/EditorHost.h"

#include "catalog/PicInfoUnit.h"

namespace EditorHost {

TEditorTools& Tools()
{
    // As a function-local static, the table is built on the first call. Every tool unit that fills
    // it in at start-up therefore reaches the same object, whatever order the units are
    // initialised in.
    static TEditorTools tools;
    return tools;
}

bool EditShowPicture(int Index)
{
    // The index is checked against the access layer's picture count before any entry is fetched.
    // An empty EditPicture means this build has no editor, and the call returns false without
    // touching the show.
    if (Index < 0 || Index >= PicInfoUnit::PicCount() || !Tools().EditPicture)
        return false;
    TPicInfoObject* entry = PicInfoUnit::GetPicInfoObject(Index);
    // A null entry also gives false, and the editor is never called with it.
    return entry && Tools().EditPicture(*entry);
}

std::string PictureFilter()
{
    static const char* const entries[][2] = {
        {"Alle unterstützten Bildformate",
         "*.BMP;*.JPG;*.JPEG;*.PNG;*.PCX;*.TGA;*.TIF;*.TIFF;*.WMF;*.EMF;*.ICO;*.WIN;*.VST;*.VGA;*.ICB;*.SGI;*.RPF;*."
         "RLE;*.RLA;*.RGBA;*.RGB;*.PSP;*.PSD;*.PDD;*.PPM;*.PGM;*.PBM;*.PIC;*.PCD;*.GIF;*.DIB;*.CUT;*.CEL;*.BW;*.FAX;"
         "*.PCC"},
        {"Jpeg (*.JPG)", "*.JPG;*.JPEG"},
        {"Windows Bitmap (*.BMP)", "*.BMP"},
        {"Windows Bitmap (*.DIB)", "*.DIB"},
        {"RLE-Windows Bitmap (*.RLE)", "*.RLE"},
        {"Portable Networks Graphics (*.PNG)", "*.PNG"},
        {"zSoft PaintBrush (*.PCX)", "*.PCX"},
        {"Tagged Image File Format (*.TIF)", "*.TIF;*.TIFF"},
        {"Windows Meta Datei (*.WMF)", "*.WMF"},
        {"Erweiterte Meta Datei (*.EMF)", "*.EMF"},
        {"Icons (*.ICO)", "*.ICO"},
        {"Truevision Images (*.TGA)", "*.TGA"},
        {"Truevision Images (*.WIN)", "*.WIN"},
        {"Truevision Images (*.VST)", "*.VST"},
        {"Truevision Images (*.VDA", "*.VGA"},
        {"Truevision Images (*.ICB)", "*.ICB"},
        {"SGI True Color Images (*.SGI)", "*.SGI"},
        {"SGI Wavefront Images (*.RPF)", "*.RPF"},
        {"SGI Wavefront Images (*.RLA)", "*.RLA"},
        {"SGI True Color Images (*.RGBA)", "*.RGBA"},
        {"SGI True Color Images (*.RGB)", "*.RGB"},
        {"Paint Shop Pro Images (*.PSP)", "*.PSP"},
        {"Photoshop Images (*.PSD)", "*.PSD"},
        {"Photoshop Images (*.PDD)", "*.PDD"},
        {"Portable Pixel Map Images (*.PPM)", "*.PPM"},
        {"Portable Grayscale Images (*.PGM)", "*.PGM"},
        {"Portable B&W Images (*.PBM)", "*.PBM"},
        {"Autodesk Images (*.PIC)", "*.PIC"},
        {"Kodak Photo-CD Images (*.PCD)", "*.PCD"},
        {"ZSoft PCC Images (*.PCC)", "*.PCC"},
        {"CompuServe Images (*.GIF)", "*.GIF"},
        {"Dr. Halo Images (*.CUT)", "*.CUT"},
        {"Autodesk Images (*.CEL)", "*.CEL"},
        {"SGI Black/White Images (*.BW)", "*.BW"},
        {"GFI Fax Images (*.FAX)", "*.FAX"},
        {"Alle Dateien", "*.*"},
    };
    std::string filter;
    // The bar goes only between entries, so names and patterns alternate. The first entry gives
    // "Alle unterstützten Bildformate|*.BMP;...", the second appends "|Jpeg (*.JPG)|*.JPG;*.JPEG",
    // and the last ends the string with "Alle Dateien|*.*" and no trailing bar.
    for (const auto& entry : entries)
        filter += (filter.empty() ? "" : "|") + std::string(entry[0]) + "|" + entry[1];
    return filter;
}

} // namespace EditorHost
