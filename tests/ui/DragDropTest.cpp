/*
 * Tests the byte blocks that drag and drop and the clipboard exchange, and the drag loop that
 * delivers them. Parsers for file lists, name lists, item-list arrays, file group descriptors and
 * DIB headers get blocks built by the matching builders and damaged blocks made by hand. The
 * drop-file and item-list parsers must also leave their output empty when they fail. Shell item
 * lists are checked against paths, global memory blocks against their size limit, and clipboard
 * formats against the MIME types they travel as. The last test drives the drag loop with a
 * scripted source and recording targets, and checks the order of enter, over, leave and drop, the
 * effects each target narrows, and the reference counts.
 */
#include "platform/ui/DragDrop.h"

#include <algorithm>

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ClipboardData.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/GlobalMemory.h"
#include "platform/ui/ShellBlocks.h"
#include "platform/ui/ShellItems.h"
#include "tests/ui/UiFixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Returns the four bytes of v, least significant first; U32(20) gives {20, 0, 0, 0}.
Bytes U32(std::uint32_t v)
{
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Works on a copy: a size below the length cuts the block, and a size above it pads with zeros.
Bytes Cut(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// Adds no terminating zero; the cases append their zeros themselves.
Bytes Chars(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Builds five little-endian words, 20 bytes in all: the offset of the name list, three zero words
// and the wide flag.
Bytes DropFilesHeader(std::uint32_t offset, bool wide)
{
    return Join({U32(offset), U32(0), U32(0), U32(0), U32(wide ? 1 : 0)});
}

TEST(ShellBlocksTest, DropFilesBlocksAreReadWithinTheirSize)
{
    const Bytes wideNames = {'/', 0, 'a', 0, 0, 0, '/', 0, 0xFC, 0, 0, 0, 0, 0};
    // A name list ends at an empty name, so the last name needs its own zero plus one more. The
    // case "list without end" lacks that final zero. In "later offset", offset 24 skips the four
    // bytes of U32(7). "offset inside the header" points at byte 4, within the 20 header bytes,
    // and "header cut off" is only 5 bytes long.
    struct Case {
        const char* name;
        Bytes block;
        bool found;
        std::vector<std::string> names;
    } cases[] = {
        {"ansi",
         Join({DropFilesHeader(20, false), Chars("/x/a.jpg"), {0}, Chars("/x/b.jpg"), {0, 0}}),
         true,
         {"/x/a.jpg", "/x/b.jpg"}},
        {"windows code page", Join({DropFilesHeader(20, false), {'/', 0xE4, 0, 0}}), true, {"/ä"}},
        {"wide", Join({DropFilesHeader(20, true), wideNames}), true, {"/a", "/ü"}},
        {"later offset", Join({DropFilesHeader(24, false), U32(7), Chars("/c"), {0, 0}}), true, {"/c"}},
        {"no names", Join({DropFilesHeader(20, false), {0}}), false, {}},
        {"last name unterminated",
         Join({DropFilesHeader(20, false), Chars("/x/a.jpg"), {0}, Chars("/x/b")}),
         false,
         {}},
        {"list without end", Join({DropFilesHeader(20, false), Chars("/x/a.jpg"), {0}}), false, {}},
        {"offset beyond the block", Join({DropFilesHeader(4000, false), Chars("/a"), {0, 0}}), false, {}},
        {"offset inside the header", Join({DropFilesHeader(4, false), {0, 0}}), false, {}},
        {"odd wide tail", Join({DropFilesHeader(20, true), {'/', 0, 'a'}}), false, {}},
        {"header cut off", Bytes{20, 0, 0, 0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        // Each case starts with one stale name, which shows that the parser replaces the list: a
        // match gives exactly the expected names, and a failure gives an empty list.
        std::vector<std::string> names{"alt"};
        EXPECT_EQ(ui::ParseDropFiles(c.block.data(), c.block.size(), names), c.found) << c.name;
        EXPECT_EQ(names, c.names) << c.name;
    }
    std::vector<std::string> names;
    EXPECT_FALSE(ui::ParseDropFiles(nullptr, 0, names));

    const std::vector<std::string> files{"/home/anna/Bilder/Grüße.jpg", "/tmp/b c.png"};
    const Bytes built = ui::BuildDropFiles(files);
    // The built block is the 20-byte header, each name with its zero, and one more zero that ends
    // the list, hence 21 plus each name's length plus one. The lengths are counted in bytes of the
    // strings as held, not in characters.
    EXPECT_EQ(built.size(), 21 + files[0].size() + 1 + files[1].size() + 1);
    ASSERT_TRUE(ui::ParseDropFiles(built.data(), built.size(), names));
    EXPECT_EQ(names, files);
    // The same names also go through the wide name list and come back, read from offset 0 with the
    // wide flag set.
    const Bytes wide = ui::BuildNameListW(files);
    ASSERT_TRUE(ui::ParseNameList(wide.data(), wide.size(), 0, true, names));
    EXPECT_EQ(names, files);
}

// A name that holds only the mark character stays a name. A mark at the start of a longer name is
// not part of the name that is read, as the last two cases show.
TEST(ShellBlocksTest, AByteOrderMarkAloneIsANameNotTheEndOfTheList)
{
    const std::string mark = "\xEF\xBB\xBF", swappedMark = "\xEF\xBF\xBE";
    struct Case {
        const char* name;
        Bytes block;
        std::vector<std::string> names;
    } cases[] = {
        {"mark alone, then a name", {0xFF, 0xFE, 0, 0, 'b', 0, 0, 0, 0, 0}, {mark, "b"}},
        {"swapped mark alone, then a name", {0xFE, 0xFF, 0, 0, 'b', 0, 0, 0, 0, 0}, {swappedMark, "b"}},
        {"mark before a name", {0xFF, 0xFE, 'a', 0, 0, 0, 0, 0}, {"a"}},
        {"swapped mark before a name", {0xFE, 0xFF, 0, 'a', 0, 0, 0, 0}, {"a"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        ASSERT_TRUE(ui::ParseNameList(c.block.data(), c.block.size(), 0, true, names)) << c.name;
        EXPECT_EQ(names, c.names) << c.name;
    }
    // Names that begin with the mark's character come back as they went.
    const std::vector<std::string> written{mark, mark + "a", swappedMark + "b", "c"};
    const Bytes block = ui::BuildNameListW(written);
    std::vector<std::string> read;
    ASSERT_TRUE(ui::ParseNameList(block.data(), block.size(), 0, true, read));
    EXPECT_EQ(read, written);
}

TEST(ShellBlocksTest, ItemListArraysAreReadWithinTheirSize)
{
    // Builds one item list. Each item starts with a two-byte size that counts those two bytes too,
    // so "home" becomes 6, 0 and its four letters, and two zero bytes end the list. Only the low
    // size byte is set, so items must stay under 254 bytes.
    auto list = [](std::initializer_list<std::string> items) {
        std::string bytes;
        for (const std::string& item : items) {
            bytes += static_cast<char>(item.size() + 2);
            bytes += '\0';
            bytes += item;
        }
        return bytes + std::string(2, '\0');
    };
    const std::vector<std::string> lists{list({"home", "anna"}), list({"a.jpg"}), list({"b.jpg"})};
    const Bytes good = ui::BuildCida(lists);
    // Three lists give a count of 2, because the first list is not counted. The first offset is
    // 16: the 4-byte count plus three 4-byte offsets.
    EXPECT_EQ(Bytes(good.begin(), good.begin() + 8), Join({U32(2), U32(16)}));
    std::vector<std::string> read;
    ASSERT_TRUE(ui::ParseCida(good.data(), good.size(), read));
    EXPECT_EQ(read, lists);

    Bytes badOffset = good;
    // Byte 8 holds the second offset, the one for the a.jpg list; 0xF0 = 240 lies past the 48-byte
    // block (16 + 14 + 9 + 9).
    badOffset[8] = 0xF0; // the first item points past the end
    // This count would need an offset table of more than 4 GiB in a 10-byte block; computed in 32
    // bits, (count + 1) * 4 would wrap round to 4.
    Bytes huge = Join({U32(0x40000000), U32(8), {0, 0}});
    // Dropping the last byte leaves the last list with only one of its two closing zeros.
    Bytes unterminated(good.begin(), good.end() - 1);
    Bytes shortItem = good;
    // Byte 16 + 14 = 30 is the size field of the a.jpg item, now 1, which is less than the two
    // bytes the field itself takes.
    shortItem[16 + lists[0].size()] = 1; // an item claiming one byte
    struct Case {
        const char* name;
        Bytes block;
    } bad[] = {{"offset past the end", badOffset},
               {"count beyond the block", huge},
               {"last list unterminated", unterminated},
               {"item shorter than its size field", shortItem},
               {"too short", {1, 0}}};
    for (const Case& c : bad) {
        read = {"alt"};
        EXPECT_FALSE(ui::ParseCida(c.block.data(), c.block.size(), read)) << c.name;
        EXPECT_TRUE(read.empty()) << c.name;
    }
}

TEST(ShellBlocksTest, FileGroupDescriptorsAndDibOffsets)
{
    const Bytes group = ui::BuildFileGroupDescriptor("Text Scrap File.txt", ui::FD_PROGRESSUI);
    ASSERT_EQ(group.size(), 336u);
    std::vector<std::string> names;
    ASSERT_TRUE(ui::ParseFileGroupDescriptor(group.data(), group.size(), names));
    EXPECT_EQ(names, std::vector<std::string>{"Text Scrap File.txt"});
    Bytes twoClaimed = group;
    // The count now claims two descriptors while the block holds only one.
    twoClaimed[0] = 2;
    EXPECT_FALSE(ui::ParseFileGroupDescriptor(twoClaimed.data(), twoClaimed.size(), names));
    Bytes noEnd = group;
    // Filling the last 260 bytes, where the name is held, leaves the name without its closing
    // zero.
    std::fill(noEnd.end() - 260, noEnd.end(), 'x');
    EXPECT_FALSE(ui::ParseFileGroupDescriptor(noEnd.data(), noEnd.size(), names));

    // Builds a header of the given size with only the fields the offset needs: the size in byte 0,
    // then the bit count, compression and colours used at the places that the 12-byte core header
    // and headers of 40 bytes or more keep them. 4096 zero bytes follow, so any colour table fits.
    auto header = [](std::uint32_t size, std::uint16_t bits, std::uint32_t compression, std::uint32_t used) {
        Bytes h(size, 0);
        h[0] = static_cast<std::uint8_t>(size);
        if (size == 12) {
            h[10] = static_cast<std::uint8_t>(bits);
        } else if (size >= 40) {
            h[14] = static_cast<std::uint8_t>(bits);
            h[16] = static_cast<std::uint8_t>(compression);
            h[32] = static_cast<std::uint8_t>(used);
        }
        h.resize(h.size() + 4096, 0);
        return h;
    };
    // Each offset counts from the start of a BMP file, whose file header takes 14 bytes, then the
    // info header, then the colour table. For 8 bits that is 256 entries of 4 bytes (1024), or
    // just the 16 entries used (64). Compression 3 at 16 bits adds three masks (12), unless the
    // 124-byte header holds them. The core header uses 3-byte entries (768), and 24 bits has no
    // table. A header size of 20, or a table that runs past the 100-byte block, gives 0.
    struct Case {
        const char* name;
        Bytes dib;
        std::size_t offset;
    } cases[] = {
        {"8 bits, full table", header(40, 8, 0, 0), 14 + 40 + 1024},
        {"8 bits, 16 colours used", header(40, 8, 0, 16), 14 + 40 + 64},
        {"4 bits", header(40, 4, 0, 0), 14 + 40 + 64},
        {"24 bits", header(40, 24, 0, 0), 14 + 40},
        {"16 bits with masks", header(40, 16, 3, 0), 14 + 40 + 12},
        {"version 5 header with masks inside", header(124, 32, 3, 0), 14 + 124},
        {"core header", header(12, 8, 0, 0), 14 + 12 + 768},
        {"header size 20", header(20, 8, 0, 0), 0},
        {"table beyond the block", Cut(header(40, 8, 0, 0), 100), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::DibBitsOffset(c.dib.data(), c.dib.size()), c.offset) << c.name;
}

// Only absolute paths parse. Doubled slashes, "." and a trailing slash are dropped, while relative
// paths, ".." and the empty path give E_INVALIDARG and no path back.
TEST(ShellItemsTest, PathsBecomeItemListsAndBack)
{
    auto desktop = ui::SHGetDesktopFolder();
    struct Case {
        std::string path;
        HRESULT parsed;
        std::string back;
    } cases[] = {
        {"/home/anna/Bilder", S_OK, "/home/anna/Bilder"},
        {"/home//anna/./Bilder/", S_OK, "/home/anna/Bilder"},
        {"/", S_OK, "/"},
        {"home/anna", E_INVALIDARG, ""},
        {"/home/../etc", E_INVALIDARG, ""},
        {"", E_INVALIDARG, ""},
    };
    for (const Case& c : cases) {
        LPITEMIDLIST pidl = nullptr;
        EXPECT_EQ(desktop->ParseDisplayName(c.path, pidl), c.parsed) << c.path;
        std::string back;
        EXPECT_EQ(ui::SHGetPathFromIDList(pidl, back), c.parsed == S_OK) << c.path;
        EXPECT_EQ(back, c.back) << c.path;
        ui::SHGetMalloc()->Free(pidl);
    }
    LPITEMIDLIST longPath = nullptr;
    // A 301-character path still parses; only turning it back into a path is limited, by the 260
    // characters of MAX_PATH.
    ASSERT_EQ(desktop->ParseDisplayName("/" + std::string(300, 'x'), longPath), S_OK);
    std::string back;
    EXPECT_FALSE(ui::SHGetPathFromIDList(longPath, back)); // does not fit MAX_PATH
    ui::SHGetMalloc()->Free(longPath);

    Bytes cida;
    // Two files in one folder give three lists: one for the folder and one for each file. Files in
    // different folders, a relative name or no files at all give no block.
    ASSERT_TRUE(ui::BuildFileCida({"/a/b/c.jpg", "/a/b/d.jpg"}, cida));
    std::vector<std::string> lists;
    ASSERT_TRUE(ui::ParseCida(cida.data(), cida.size(), lists));
    EXPECT_EQ(lists.size(), 3u);
    EXPECT_FALSE(ui::BuildFileCida({"/a/b/c.jpg", "/a/e/d.jpg"}, cida));
    EXPECT_FALSE(ui::BuildFileCida({"c.jpg"}, cida));
    EXPECT_FALSE(ui::BuildFileCida({}, cida));
}

// GHND blocks come back zeroed, and a request one byte over MaxGlobalBlock gives a null handle. A
// null handle reports size 0 and locks to null.
TEST(GlobalMemoryTest, BlocksAreZeroedAndHugeRequestsFail)
{
    HGLOBAL block = ui::GlobalAlloc(GHND, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(ui::GlobalSize(block), 16u);
    EXPECT_EQ(ui::GlobalBytes(block), Bytes(16, 0));
    EXPECT_EQ(ui::GlobalAlloc(GHND, ui::MaxGlobalBlock + 1), nullptr);
    ui::GlobalFree(block);
    EXPECT_EQ(ui::GlobalSize(nullptr), 0u);
    EXPECT_EQ(ui::GlobalLock(nullptr), nullptr);
}

class DragDropUiTest : public UiTest {
protected:
    // The clipboard is emptied before each test, so the type checks see only what that test put
    // there.
    void SetUp() override
    {
        UiTest::SetUp();
        ui::test::ClearClipboard();
    }

    static bool ClipboardHasType(const std::string& type)
    {
        const std::vector<std::string> types = ui::test::ClipboardTypes();
        return std::find(types.begin(), types.end(), type) != types.end();
    }
};

TEST_F(DragDropUiTest, ClipboardBlocksTravelAsMimeTypes)
{
    const UINT preferred = ui::RegisterClipboardFormat("Preferred DropEffect");
    EXPECT_FALSE(ui::SetClipboardData(CF_TEXT, ui::GlobalAllocBytes(Bytes{'x', 0}))); // not open
    ASSERT_TRUE(ui::OpenClipboard());
    // A second open fails while the clipboard is already open.
    EXPECT_FALSE(ui::OpenClipboard());
    ui::EmptyClipboard();
    ASSERT_TRUE(ui::SetClipboardData(CF_HDROP, ui::GlobalAllocBytes(ui::BuildDropFiles({"/bilder/a b.jpg"}))));
    ASSERT_TRUE(ui::SetClipboardData(preferred, ui::GlobalAllocBytes(U32(DROPEFFECT_MOVE))));
    ASSERT_TRUE(ui::CloseClipboard());

    // The file list goes out as text/uri-list, and the registered format as a MIME type that
    // carries its registered name.
    EXPECT_TRUE(ClipboardHasType("text/uri-list"));
    EXPECT_EQ(ui::test::ClipboardFiles(), std::vector<std::string>{"/bilder/a b.jpg"});
    EXPECT_TRUE(ClipboardHasType("application/x-vistelo-Preferred DropEffect"));
    EXPECT_TRUE(ui::IsClipboardFormatAvailable(CF_HDROP));
    EXPECT_FALSE(ui::IsClipboardFormatAvailable(CF_DIB));

    EXPECT_EQ(ui::GetClipboardData(preferred), nullptr); // not open
    ASSERT_TRUE(ui::OpenClipboard());
    EXPECT_EQ(ui::GlobalBytes(ui::GetClipboardData(preferred)), U32(DROPEFFECT_MOVE));
    std::vector<std::string> files;
    HGLOBAL drop = ui::GetClipboardData(CF_HDROP);
    // The block is locked for reading and unlocked straight after, as the handle functions pair
    // those two calls.
    ASSERT_TRUE(
        ui::ParseDropFiles(static_cast<const std::uint8_t*>(ui::GlobalLock(drop)), ui::GlobalSize(drop), files));
    ui::GlobalUnlock(drop);
    EXPECT_EQ(files, std::vector<std::string>{"/bilder/a b.jpg"});
    ui::CloseClipboard();
}

TEST_F(DragDropUiTest, PicturesFromOtherProgramsBecomeDibs)
{
    const TColor green = RGB(10, 200, 30);
    TBitmap picture(3, 2, pf24bit);
    picture.Canvas().Brush.Color = green;
    picture.Canvas().FillRect(Rect(0, 0, 3, 2));
    // A picture put on the clipboard by another program shows up as CF_DIB. Turning the DIB into a
    // BMP file and loading it back checks the size and the colour of the last pixel.
    ui::test::PutForeignPicture(picture);
    ASSERT_TRUE(ui::IsClipboardFormatAvailable(CF_DIB));
    ASSERT_TRUE(ui::OpenClipboard());
    const Bytes dib = ui::GlobalBytes(ui::GetClipboardData(CF_DIB));
    ui::CloseClipboard();
    const Bytes file = ui::BmpFileOfDib(dib.data(), dib.size());
    TMemoryStream stream;
    stream.Write(file.data(), static_cast<int64_t>(file.size()));
    stream.SetPosition(0);
    TBitmap back;
    back.LoadFromStream(stream);
    ASSERT_EQ(back.Width(), 3);
    ASSERT_EQ(back.Height(), 2);
    EXPECT_EQ(back.Canvas().Pixels(2, 1), green);

    // A DIB goes out as BMP and, for readers of pictures, as PNG.
    ASSERT_TRUE(ui::OpenClipboard());
    ui::EmptyClipboard();
    ui::SetClipboardData(CF_DIB, ui::GlobalAllocBytes(dib));
    ui::CloseClipboard();
    EXPECT_TRUE(ClipboardHasType("image/bmp"));
    EXPECT_EQ(ui::test::ClipboardPicture("image/png").Color(0, 0), green);

    ASSERT_TRUE(ui::OpenClipboard());
    ui::EmptyClipboard();
    // Three bytes make no bitmap, so no BMP type is offered and CF_DIB is not available
    // afterwards.
    ui::SetClipboardData(CF_DIB, ui::GlobalAllocBytes(Bytes{1, 2, 3})); // no bitmap: left out
    ui::CloseClipboard();
    EXPECT_FALSE(ClipboardHasType("image/bmp"));
    EXPECT_FALSE(ui::IsClipboardFormatAvailable(CF_DIB));
}

// A drop target that writes down what the drag loop tells it.
class RecordingTarget final : public IDropTarget {
public:
    explicit RecordingTarget(DWORD answer) : answer_(answer) { }
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The counts only count; nothing is freed, because the targets live on the test's stack.
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT DragEnter(IDataObject*, DWORD, TPoint, DWORD& effect) override { return Note("enter", effect); }
    HRESULT DragOver(DWORD, TPoint, DWORD& effect) override { return Note("over", effect); }
    HRESULT DragLeave() override
    {
        log.push_back("leave");
        return S_OK;
    }
    HRESULT Drop(IDataObject*, DWORD, TPoint, DWORD& effect) override { return Note("drop", effect); }

    std::vector<std::string> log;
    int refs = 0;

private:
    HRESULT Note(const char* what, DWORD& effect)
    {
        log.push_back(what);
        // Narrows the offered effects to the ones this target accepts: if copy or move is offered,
        // a target that accepts only move leaves move.
        effect &= answer_;
        return S_OK;
    }
    DWORD answer_;
};

class ScriptedSource final : public IDropSource, public IDataObject {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    // Escape cancels, a held left button lets the drag go on, and a released button drops only if
    // the last feedback allowed some effect; otherwise the drag is cancelled.
    HRESULT QueryContinueDrag(bool escape, DWORD keys) override
    {
        if (escape)
            return DRAGDROP_S_CANCEL;
        if (keys & MK_LBUTTON)
            return S_OK;
        return feedback.empty() || feedback.back() == DROPEFFECT_NONE ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
    }
    HRESULT GiveFeedback(DWORD effect) override
    {
        feedback.push_back(effect);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }
    // The data object refuses every format, since the loop under test never reads the data.
    HRESULT GetData(const FORMATETC&, STGMEDIUM&) override { return DV_E_FORMATETC; }
    HRESULT GetDataHere(const FORMATETC&, STGMEDIUM&) override { return E_NOTIMPL; }
    HRESULT QueryGetData(const FORMATETC&) override { return DV_E_FORMATETC; }
    HRESULT GetCanonicalFormatEtc(const FORMATETC&, FORMATETC&) override { return E_NOTIMPL; }
    HRESULT SetData(const FORMATETC&, STGMEDIUM&, bool) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC** e) override
    {
        *e = nullptr;
        return E_NOTIMPL;
    }
    HRESULT DAdvise(const FORMATETC&, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

    // Each effect the loop reported, in order.
    std::vector<DWORD> feedback;
    int refs = 0;
};

TEST_F(DragDropUiTest, TheLoopEntersLeavesAndDropsOnTheInnermostWindow)
{
    TForm* form = NewForm(300, 200);
    auto* outer = new TPanel(form);
    outer->SetParent(form);
    outer->SetBounds(10, 10, 200, 150);
    auto* inner = new TPanel(form);
    inner->SetParent(outer);
    inner->SetBounds(20, 20, 50, 50);
    form->Show();
    Turn();

    RecordingTarget outerTarget(DROPEFFECT_COPY | DROPEFFECT_MOVE);
    RecordingTarget innerTarget(DROPEFFECT_MOVE);
    ASSERT_EQ(ui::RegisterDragDrop(outer->Handle(), &outerTarget), S_OK);
    ASSERT_EQ(ui::RegisterDragDrop(inner->Handle(), &innerTarget), S_OK);
    EXPECT_EQ(ui::RegisterDragDrop(inner->Handle(), &outerTarget), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(ui::RegisterDragDrop(nullptr, &outerTarget), DRAGDROP_E_INVALIDHWND);
    // DropWindowAt finds the innermost registered window. (5,5) lies in inner, while (150,5) lies
    // in outer to the right of inner, which spans columns 20 to 70.
    EXPECT_EQ(ui::DropWindowAt(inner->ClientToScreen(TPoint(5, 5))), inner->Handle());
    EXPECT_EQ(ui::DropWindowAt(outer->ClientToScreen(TPoint(150, 5))), outer->Handle());

    ScriptedSource source;
    // The driver moves over outer, then into inner, then within inner, and then releases the
    // button. The release ends the drag with a drop, so Step returns false from then on.
    ui::SetDragDriver([&](ui::TDragLoop& loop) {
        loop.Step({outer->ClientToScreen(TPoint(150, 100)), MK_LBUTTON});
        loop.Step({inner->ClientToScreen(TPoint(5, 5)), MK_LBUTTON});
        loop.Step({inner->ClientToScreen(TPoint(6, 6)), MK_LBUTTON});
        EXPECT_FALSE(loop.Step({inner->ClientToScreen(TPoint(6, 6)), 0}));
        EXPECT_FALSE(loop.Step({inner->ClientToScreen(TPoint(6, 6)), 0})); // over already
    });
    DWORD effect = 0;
    EXPECT_EQ(ui::DoDragDrop(&source, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, effect), DRAGDROP_S_DROP);
    // Outer accepts copy and move, so the first feedback is both. Inner accepts only move, which
    // is also the final effect.
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    EXPECT_EQ(outerTarget.log, (std::vector<std::string>{"enter", "leave"}));
    EXPECT_EQ(innerTarget.log, (std::vector<std::string>{"enter", "over", "drop"}));
    EXPECT_EQ(source.feedback,
              (std::vector<DWORD>{DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE, DROPEFFECT_MOVE}));
    // Every reference the loop took to the source is released again by the end of the drag.
    EXPECT_EQ(source.refs, 0);
    EXPECT_EQ(innerTarget.refs, 1); // the registration's reference only

    // Escape, and a driver that stops, end the drag without a drop.
    innerTarget.log.clear();
    ui::SetDragDriver([&](ui::TDragLoop& loop) {
        loop.Step({inner->ClientToScreen(TPoint(5, 5)), MK_LBUTTON});
        // The third field marks Escape: the target is left, not dropped on, and the effect comes
        // back as none.
        loop.Step({inner->ClientToScreen(TPoint(5, 5)), MK_LBUTTON, true});
    });
    EXPECT_EQ(ui::DoDragDrop(&source, &source, DROPEFFECT_MOVE, effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(innerTarget.log, (std::vector<std::string>{"enter", "leave"}));
    innerTarget.log.clear();
    // A driver that returns while the button is still down cancels the drag as well.
    ui::SetDragDriver([&](ui::TDragLoop& loop) { loop.Step({inner->ClientToScreen(TPoint(5, 5)), MK_LBUTTON}); });
    EXPECT_EQ(ui::DoDragDrop(&source, &source, DROPEFFECT_MOVE, effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(innerTarget.log, (std::vector<std::string>{"enter", "leave"}));
    // Clears the scripted driver so that later drags do not replay this test's steps.
    ui::SetDragDriver(nullptr);

    EXPECT_EQ(ui::RevokeDragDrop(inner->Handle()), S_OK);
    EXPECT_EQ(ui::RevokeDragDrop(inner->Handle()), DRAGDROP_E_NOTREGISTERED);
    // Revoking releases the registration's reference, and a second revoke finds no registration.
    EXPECT_EQ(innerTarget.refs, 0);
    // A window that goes away is forgotten with its registration.
    delete outer;
    // Deleting outer does not release its registration at once; the next lookup finds the window
    // gone and releases it, which brings the count to 0.
    EXPECT_EQ(outerTarget.refs, 1);
    EXPECT_EQ(ui::DropWindowAt(TPoint(60, 60)), nullptr);
    EXPECT_EQ(outerTarget.refs, 0);
}

} // namespace
