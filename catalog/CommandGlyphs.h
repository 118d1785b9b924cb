#pragma once

// The pictures of the editor's commands, drawn here instead of read from
// files: one 16x16 glyph on the olive key colour per kind of command, shared
// by every menu, popup, toolbar and image list, so a command looks the same
// wherever it is offered. All are drawn from one palette with one pen: a
// black outline of one pixel, arrows and signs three pixels wide.

#include <cstdint>
#include <span>
#include <string>

class TBitmap;
class TImageList;

namespace CommandGlyphs {

enum TGlyph : std::uint8_t {
    cgNone,
    // the commands on shows and pictures
    cgNew,
    cgOpen,
    cgSave,
    cgShowOptions,
    cgAdd,
    cgRemove,
    cgRename,
    cgSortMode,
    cgEdit,
    cgPrint,
    cgPreview,
    cgCatalog,
    cgStart,
    cgStartAtMarked,
    cgCompilation,
    cgHtml,
    cgConvert,
    cgSound,
    cgImport,
    cgWallpaper,
    cgManager,
    cgAddShow,
    cgRemoveShow,
    cgStatistics,
    cgSearch,
    // the picture settings, as their panel buttons show the default
    cgPictureSound,
    cgPictureComment,
    cgBackgroundColour,
    cgPicturePause,
    cgPicturePlacement,
    // the preview window
    cgZoomIn,
    cgZoomOut,
    cgOriginalSize,
    cgFastPreview,
    cgClose,
    cgGlyphCount
};

// Makes Bitmap the 16x16 glyph on the olive key colour. False (and Bitmap
// untouched) for cgNone or a value past the set.
bool Paint(TBitmap& Bitmap, TGlyph Glyph);

// The glyph a picture name of the image lists stands for ("FileNew",
// "StartVistelo", "Autovane", ...); cgNone for names that are no command's
// (the green state pictures of the picture panel).
TGlyph Named(const std::string& Name);

// Fills the image list with 16x16 pictures by name, masked by the key
// colour: command glyphs and the picture panel's state pictures.
void FillImageList(TImageList& Images, std::span<const char* const> Names);

} // namespace CommandGlyphs
