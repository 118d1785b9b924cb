// The list with marks: image 0 at the left of every item, image 1 at the
// right when there are two, and the text between them, centred or shortened
// as asked.

#include "editor/app/MarkListBox.h"

#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/CanvasText.h"
#include "platform/ui/ImgList.h"
#include "tests/ui/UiFixture.h"

namespace {

// MarkSize is the side of each square mark image and also the item height set in SetUp, so a mark
// fills its row from top to bottom.
constexpr int MarkSize = 16;
// ListWidth is the list's width in pixels; the form is made 40 pixels wider so the whole list fits
// in it.
constexpr int ListWidth = 240;

// The fixture gives the list a white background and a black font, so InkColumns can tell text from
// background by darkness alone. The fixture owns the marks through a unique_ptr, so reset() frees
// the image list while the box still points at it.
class MarkListBoxTest : public UiTest {
protected:
    // The list is created with the form as its owner, and the fixture never deletes it.
    TMarkListBox* list = nullptr;
    // Each AddMark appends one image. With one image only the left mark is drawn; with two, both
    // marks are drawn.
    std::unique_ptr<TImageList> images = std::make_unique<TImageList>(MarkSize, MarkSize);

    void SetUp() override
    {
        UiTest::SetUp();
        TForm* form = NewForm(ListWidth + 40, 120);
        list = new TMarkListBox(form);
        list->SetParent(form);
        list->SetBounds(0, 0, ListWidth, 80);
        list->SetColor(clWhite);
        list->Font().SetColor(clBlack);
        // The item height matches the mark size, so the row's vertical middle lies inside both
        // marks.
        list->SetItemHeight(MarkSize);
        form->Show();
        // Turn follows Show here, as it follows Invalidate in Rows, so painting has happened
        // before any pixels are read.
        Turn();
    }

    // The first call adds image 0, the left mark, and the second adds image 1, the right mark.
    // Every pixel of a mark has the one given colour.
    void AddMark(TColor color)
    {
        TBitmap mark(MarkSize, MarkSize);
        mark.Canvas().Brush.Color = color;
        mark.Canvas().FillRect(Rect(0, 0, MarkSize, MarkSize));
        images->AddMasked(mark, clNone);
    }

    // Invalidates and turns before grabbing, so each call shows the list after the latest change
    // to images, Ellipsis or text.
    ui::test::TShownImage Rows()
    {
        list->Invalidate();
        Turn();
        return ui::test::GrabListRows(list);
    }

    // The columns of the row's rectangle that hold text (dark pixels).
    static std::vector<bool> InkColumns(const ui::test::TShownImage& rows, const TRect& row)
    {
        // There is one flag per column of the row. A column counts as ink when any of its pixels
        // has all three channels below 128, so the white background and the red, blue or white
        // marks never count as ink.
        std::vector<bool> ink(static_cast<size_t>(row.Width()), false);
        // The bound on rows.Width stops the loop from reading past the grabbed image. Columns
        // beyond it stay false.
        for (int x = row.Left; x < row.Right && x < rows.Width; ++x)
            for (int y = row.Top; y < row.Bottom; ++y) {
                const TColor c = rows.Color(x, y);
                if (GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128)
                    ink[static_cast<size_t>(x - row.Left)] = true;
            }
        return ink;
    }

    // Turns the flags into '#' and '.', so {false, true, true} gives ".##". A failed EXPECT_EQ on
    // two such strings then shows which columns differ.
    static std::string Text(const std::vector<bool>& ink)
    {
        std::string s;
        for (bool b : ink)
            s += b ? '#' : '.';
        return s;
    }

    // Returns the index of the first inked column, or -1 when the row holds no ink.
    static int FirstInk(const std::vector<bool>& ink)
    {
        for (size_t x = 0; x < ink.size(); ++x)
            if (ink[x])
                return static_cast<int>(x);
        return -1;
    }

    // The condition x-- > 0 tests before it decrements, so index 0 is still visited and an empty
    // vector returns -1 without wrapping.
    static int LastInk(const std::vector<bool>& ink)
    {
        for (size_t x = ink.size(); x-- > 0;)
            if (ink[x])
                return static_cast<int>(x);
        return -1;
    }

    // The ink columns of the text drawn alone into a rectangle of the item's
    // size with the list's font and the given flags.
    std::vector<bool> ExpectedInk(const std::string& text, int left, int right, unsigned flags)
    {
        // The bitmap uses the item's size, so its column indices line up with InkColumns, whose
        // indices are relative to row.Left.
        const TRect row = list->ItemRect(0);
        TBitmap bitmap(row.Width(), row.Height());
        TCanvas& canvas = bitmap.Canvas();
        canvas.Font.Assign(&list->Font());
        canvas.Brush.Color = clWhite;
        canvas.FillRect(Rect(0, 0, row.Width(), row.Height()));
        TRect r = Rect(left, 0, right, row.Height());
        // This centres the text's height in the row: a row 16 high and a text 13 high give a top
        // of 8 - 6 = 2. The comparison with the list's own drawing holds only if the list places
        // its text the same way.
        r.Top = row.Height() / 2 - canvas.TextHeight(text) / 2;
        gfx::DrawText(canvas, text, r, flags);
        std::vector<bool> ink(static_cast<size_t>(row.Width()), false);
        // Applies the same darkness test as InkColumns, over every pixel of the reference bitmap.
        for (int x = 0; x < row.Width(); ++x)
            for (int y = 0; y < row.Height(); ++y) {
                const TColor c = canvas.Pixels(x, y);
                if (GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128)
                    ink[static_cast<size_t>(x)] = true;
            }
        return ink;
    }
};

// First without images, then with one red mark, then with red and blue marks, and finally after
// the image list has been freed.
TEST_F(MarkListBoxTest, MarksFrameTheTextOnlyWhereThereAreImages)
{
    list->Items().Add("Lied.mid");
    const TRect row = list->ItemRect(0);
    // The row's vertical centre, a y that lies inside both marks because the item height equals
    // MarkSize.
    const int middle = row.Top + row.Height() / 2;

    const int plainStart = FirstInk(InkColumns(Rows(), row));
    EXPECT_GE(plainStart, TMarkListBox::TextMargin) << "without images the text starts near the left edge";
    EXPECT_LE(plainStart, TMarkListBox::TextMargin + 2);

    AddMark(clRed);
    list->SetImages(images.get());
    ui::test::TShownImage rows = Rows();
    EXPECT_EQ(rows.Color(0, middle), clRed);
    EXPECT_EQ(rows.Color(MarkSize - 1, middle), clRed);
    EXPECT_EQ(rows.Color(row.Right - 1, middle), clWhite) << "one image: no right mark";
    // With a left mark, the text must start at or after column MarkSize, clear of the mark.
    EXPECT_GE(FirstInk(InkColumns(rows, row)), MarkSize);

    AddMark(clBlue);
    rows = Rows();
    // The right mark covers the last MarkSize columns, from row.Right - 16 to row.Right - 1.
    EXPECT_EQ(rows.Color(row.Right - MarkSize, middle), clBlue);
    EXPECT_EQ(rows.Color(row.Right - 1, middle), clBlue);
    EXPECT_EQ(rows.Color(0, middle), clRed);

    // Freeing the list through the unique_ptr, not through SetImages, checks that the box notices
    // its image list going away and then draws as it did without images.
    images.reset();
    EXPECT_EQ(list->Images(), nullptr) << "a freed image list is let go";
    EXPECT_EQ(FirstInk(InkColumns(Rows(), row)), plainStart);
}

// A path's first character shows whole, off the list's edge and the focus
// frame: the song list cut the leading "/" of every path.
TEST_F(MarkListBoxTest, TheFirstCharacterKeepsOffTheEdge)
{
    list->Ellipsis = tePath;
    list->Items().Add("/m/eins.mp3");
    const TRect row = list->ItemRect(0);
    // Runs once at the list's edge and once after a white mark. The white mark is never counted as
    // ink, so only the shift it gives the text is checked.
    for (bool marks : {false, true}) {
        SCOPED_TRACE(marks ? "after a mark" : "at the list's edge");
        if (marks) {
            AddMark(clWhite);
            list->SetImages(images.get());
        }
        // The text area starts at textLeft plus TextMargin: 0 + TextMargin without a mark, 16 +
        // TextMargin with one. Only one image is added, so there is no right mark and the area
        // ends TextMargin before the row's end.
        const int textLeft = marks ? MarkSize : 0;
        const std::vector<bool> shown = InkColumns(Rows(), row);
        // Requiring at least textLeft + 1 keeps at least one blank column before the first glyph.
        EXPECT_GE(FirstInk(shown), textLeft + 1) << Text(shown);
        EXPECT_EQ(Text(shown),
                  Text(ExpectedInk("/m/eins.mp3", textLeft + TMarkListBox::TextMargin,
                                   row.Width() - TMarkListBox::TextMargin, list->TextFlags())));
    }
}

TEST_F(MarkListBoxTest, TextIsCentredAndShortenedAsAsked)
{
    AddMark(clRed);
    AddMark(clBlue);
    list->SetImages(images.get());
    const std::string path = "/home/anna/Musik/Sammlungen/Sommer & Sonne/Abendlieder/Lied am Meer.mid";
    list->Items().Add(path);
    const TRect row = list->ItemRect(0);
    // With marks of 16, the text area runs from 16 + TextMargin up to 16 + TextMargin before the
    // row's right end.
    const int textLeft = MarkSize + TMarkListBox::TextMargin;
    const int textRight = row.Width() - MarkSize - TMarkListBox::TextMargin;

    // Each case gives the exact DrawText flags that TextFlags must return. DT_NOPREFIX is set in
    // every case, so the "&" in the path is drawn as a character and not taken as an underline
    // prefix.
    struct Case {
        const char* Name;
        bool Center;
        TTextEllipsis Ellipsis;
        unsigned Flags;
    };
    const Case cases[] = {
        {"uncut, with a literal ampersand", false, teNone, DT_NOPREFIX},
        {"cut at the end", false, teEnd, DT_NOPREFIX | DT_END_ELLIPSIS},
        {"cut in the middle of the path", false, tePath, DT_NOPREFIX | DT_PATH_ELLIPSIS},
        {"centred and cut in the path", true, tePath, DT_NOPREFIX | DT_CENTER | DT_PATH_ELLIPSIS},
    };
    // The flags are compared first and the drawn pixels second, against a reference drawn with
    // those same flags, so each kind of mismatch is reported on its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        list->Ellipsis = c.Ellipsis;
        list->SetCenterText(c.Center);
        EXPECT_EQ(list->TextFlags(), c.Flags);
        const std::vector<bool> shown = InkColumns(Rows(), row);
        EXPECT_EQ(Text(shown), Text(ExpectedInk(path, textLeft, textRight, c.Flags)));
        // Only the shortened cases are held to end before textRight. The uncut case is not checked
        // at that edge.
        if (c.Ellipsis != teNone) {
            EXPECT_LT(LastInk(shown), textRight) << "the shortened text stays left of the right mark";
        }
    }

    // A short centred text sits in the middle between the marks.
    list->Items().SetStrings(0, "Lied");
    // The last case left centring and path shortening on, so "Lied" is drawn centred.
    const std::vector<bool> centred = InkColumns(Rows(), row);
    // The gaps count the blank columns between the text and each end of the text area. For
    // example, gaps of 90 and 88 pass, since they are within 3 of each other.
    const int leftGap = FirstInk(centred) - textLeft;
    const int rightGap = textRight - 1 - LastInk(centred);
    EXPECT_NEAR(leftGap, rightGap, 3);
}

} // namespace
