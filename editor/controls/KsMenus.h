#pragma once

// A context menu that draws its own entries: an image from the image list
// (or a graphic an entry is given) left of each caption, check marks, a
// strip of colour left of the entries, the highlighted entry in one of
// several looks, and a column for the shortcuts. A menu with neither a
// look of its own nor images is left to the platform's drawing. While an
// entry is highlighted its Hint is the application's hint and the menu's
// Cursor shows over it.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/Menus.h"

class TFont;
class TGraphic;

enum TKsMenuStyle : std::uint8_t { msStandard, msOwnerDraw, msBtnLowered, msBtnRaised };

using TItemImageEvent = std::function<void(TObject* Sender, TMenuItem* Item, TOwnerDrawState State, int& ImageIndex)>;
using TDrawMenuItemEvent =
    std::function<void(TObject* Sender, TMenuItem* Item, const TRect& Rect, TOwnerDrawState State)>;
using TDrawMarginEvent = std::function<void(TObject* Sender, const TRect& Rect)>;
// The look of an entry: the font and background (clNone: left as it is)
// and a graphic with its number of glyph cells (the graphic is not owned).
using TItemParamsEvent = std::function<void(TObject* Sender, TMenuItem* Item, TOwnerDrawState State, TFont& Font,
                                            TColor& Color, TGraphic*& Graphic, int& NumGlyphs)>;
using TMeasureMenuItemEvent = std::function<void(TObject* Sender, TMenuItem* Item, int& Width, int& Height)>;

class TKsPopupMenu : public TPopupMenu {
    DECLARE_CLASS(TKsPopupMenu, TPopupMenu)
public:
    explicit TKsPopupMenu(TComponent* AOwner);
    ~TKsPopupMenu() override;

    // Any look but msStandard draws the entries here.
    TKsMenuStyle Style() const { return style_; }
    void SetStyle(TKsMenuStyle Value);
    // The entries' images (not owned); a list with images draws them here.
    void SetImages(TImageList* Value);
    // Reserve a column for the check marks and draw them there.
    bool ShowCheckMarks = true;
    // The narrowest the image column gets.
    int MinTextOffset = 0;
    // The width of the strip left of the top-level entries.
    int LeftMargin = 0;
    // The strip's colour at its top; it darkens to a quarter downwards.
    TColor MarginColor = clBlue;
    // Shown over the menu while an entry is highlighted.
    TCursor Cursor = crDefault;

    TItemImageEvent OnGetImageIndex;
    TDrawMenuItemEvent OnDrawItem;
    TDrawMarginEvent OnDrawMargin;
    TItemParamsEvent OnGetItemParams;
    TMeasureMenuItemEvent OnMeasureItem;

    // True with a look of its own, or with images in the list.
    bool IsOwnerDrawMenu() const;
    // The canvas of the entry being drawn or measured (nullptr between).
    TCanvas* Canvas() const { return canvas_; }
    // Where the menu last opened; (-1, -1) before.
    TPoint PopupPoint() const { return popupPoint_; }

    void Popup(int X, int Y) override;
    void MeasureMenuItem(TMenuItem* Item, TCanvas* ACanvas, int& Width, int& Height) override;
    void DrawMenuItem(TMenuItem* Item, TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State,
                      bool TopLevel) override;
    void Highlighted(TMenuItem* Item) override;

    // The desktop's menu check mark, and the height of a plain entry.
    static constexpr int CheckMarkWidth = 13;
    static constexpr int EntryHeight = 18;

protected:
    void DoPopup() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    virtual void DrawItem(TMenuItem* Item, TRect Rect, TOwnerDrawState State);
    virtual void DrawMargin(const TRect& Rect);
    virtual void ApplyOwnerDraw(bool Value);
    virtual void GetItemParams(TMenuItem* Item, TOwnerDrawState State, TFont& Font, TColor& Color, TGraphic*& Graphic,
                               int& NumGlyphs);
    virtual void GetImageIndex(TMenuItem* Item, TOwnerDrawState State, int& ImageIndex);
    virtual void MeasureItem(TMenuItem* Item, int& Width, int& Height);

private:
    struct TEntryLook;
    void RefreshOwnerDraw();
    void DrawBuiltIn(TMenuItem* Item, TRect Rect, TOwnerDrawState State, const TEntryLook& Look);
    // The strip beside a top-level entry: the whole strip's rectangle in
    // the entry's canvas, which clips it to the entry.
    TRect MarginStrip(TMenuItem* Item, const TRect& Entry) const;
    int MeasuredHeight(TMenuItem* Item);

    TKsMenuStyle style_ = msStandard;
    TCanvas* canvas_ = nullptr;
    TPoint popupPoint_{-1, -1};
};

namespace KsMenus {

// The check-mark unit of the entry geometry: 0.3 of the check mark's width.
int CheckUnit();
// A caption as it is measured: without "&" and with two tabs after it.
std::string MeasuredCaption(const std::string& Caption);
// A graphic's size in its column: one glyph cell of a strip of 2 to 5, an
// icon at the size of its own image.
int GraphicWidth(TGraphic& Graphic, int NumGlyphs);
int GraphicHeight(TGraphic& Graphic);

} // namespace KsMenus
