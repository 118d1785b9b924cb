// The icon list of the notification-area icon: changes, updates and the
// stored form.

#include "wallpaper/IconList.h"

#include <gtest/gtest.h>

#include "platform/graphics/Icon.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/support/IconFiles.h"

namespace {

// Builds a one-image icon file in memory with the given side, loads it and sets its size, so
// Width() reports `side`. The tests tell entries apart only by width: 8, 16, 24 or 40.
std::unique_ptr<TIcon> IconOfSide(int side)
{
    const std::vector<std::uint8_t> bytes = iconfiles::File({{side, 32, 0, 9, 8, 7}});
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    auto icon = std::make_unique<TIcon>();
    icon->LoadFromStream(stream);
    icon->SetSize(side, side);
    return icon;
}

// Returns the list's stored form: WriteData into a fresh memory stream, then a copy of its first
// Size() bytes.
std::vector<std::uint8_t> Stored(const TIconList& list)
{
    TMemoryStream stream;
    list.WriteData(stream);
    return {stream.Memory(), stream.Memory() + stream.Size()};
}

// Always reads from position 0. An empty vector leaves the stream empty, which the truncation test
// needs for its zero-length case.
void Read(TIconList& list, const std::vector<std::uint8_t>& bytes)
{
    TMemoryStream stream;
    if (!bytes.empty())
        stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    list.ReadData(stream);
}

class IconListTest : public ::testing::Test {
protected:
    // Fills the list inside one update with a 16-wide icon, an empty entry and a 24-wide icon,
    // then zeroes the counter so each test counts only its own changes.
    void SetUp() override
    {
        list.OnChange = [this](TObject*) { ++changes; };
        list.BeginUpdate();
        list.Add(IconOfSide(16).get());
        list.Add(nullptr);
        list.Add(IconOfSide(24).get());
        list.EndUpdate();
        changes = 0;
    }

    TIconList list;
    int changes = 0;
};

TEST_F(IconListTest, RoundTripKeepsEveryEntryAndTheEmptyOne)
{
    const std::vector<std::uint8_t> bytes = Stored(list);
    // count, then the middle entry stored as size 0 with no bytes
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(rtl::GetLE32(&bytes[0]), 3u);
    const std::uint32_t first = rtl::GetLE32(&bytes[4]);
    EXPECT_EQ(rtl::GetLE32(&bytes[8 + first]), 0u);

    TIconList copy;
    int copyChanges = 0;
    copy.OnChange = [&](TObject*) { ++copyChanges; };
    // A whole read reports one change, not one per entry.
    Read(copy, bytes);
    EXPECT_EQ(copyChanges, 1);
    ASSERT_EQ(copy.Count(), 3);
    ASSERT_NE(copy.Icons(0), nullptr);
    EXPECT_EQ(copy.Icons(1), nullptr);
    ASSERT_NE(copy.Icons(2), nullptr);
    EXPECT_EQ(copy.Icons(2)->Width(), 24);
    // Writing the list that was read gives back the very same bytes.
    EXPECT_EQ(Stored(copy), bytes);
}

TEST_F(IconListTest, EveryTruncationIsRejectedAndLeavesTheListAsItWas)
{
    const std::vector<std::uint8_t> bytes = Stored(list);
    // Every prefix from 0 bytes up to one byte short must throw. The target keeps its single
    // 8-wide icon each time, so a failed read replaces nothing.
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        TIconList target;
        target.Add(IconOfSide(8).get());
        EXPECT_THROW(
            Read(target, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length))),
            Exception);
        ASSERT_EQ(target.Count(), 1);
        EXPECT_EQ(target.Icons(0)->Width(), 8);
    }
}

TEST_F(IconListTest, HugeCountsAndSizesAreRejectedBeforeAllocating)
{
    // Counts 0x7FFFFFFF and 0x80000000 with nothing behind them must fail with EReadError.
    for (std::uint32_t count : {0x7FFFFFFFu, 0x80000000u}) {
        std::vector<std::uint8_t> bytes(8, 0);
        rtl::PutLE32(&bytes[0], count);
        EXPECT_THROW(Read(list, bytes), EReadError);
    }
    std::vector<std::uint8_t> bytes(8, 0);
    rtl::PutLE32(&bytes[0], 1);
    // One entry whose size claims 0x7FFFFFFF bytes while none follow.
    rtl::PutLE32(&bytes[4], 0x7FFFFFFF);
    EXPECT_THROW(Read(list, bytes), EReadError);
    // Bytes that are no icon: the icon's own error.
    bytes = {1, 0, 0, 0, 4, 0, 0, 0, 'j', 'u', 'n', 'k'};
    EXPECT_THROW(Read(list, bytes), EInvalidGraphic);
    // After all these failed reads the fixture's list still has its three entries.
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(IconListTest, ChangesAreReportedOnceAtTheEndOfAnUpdate)
{
    // Outside an update each call reports once. Trace: Exchange(0, 2) gives 24, empty, 16; Move(0,
    // 1) gives empty, 24, 16; Delete(0) leaves 24, 16; that is 3 changes.
    list.Exchange(0, 2);
    EXPECT_EQ(list.Icons(0)->Width(), 24);
    list.Move(0, 1);
    EXPECT_EQ(list.Icons(1)->Width(), 24);
    list.Delete(0);
    EXPECT_EQ(changes, 3);

    // Updates nest. The inner EndUpdate reports nothing while the outer is still open, and the
    // outermost reports the Add and the Clear as one change.
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add(IconOfSide(16).get());
    list.EndUpdate();
    list.Clear();
    EXPECT_EQ(changes, 3);
    list.EndUpdate();
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(IconListTest, AnIconChangedInsideTheListIsAChangeOfTheList)
{
    // Resizing an icon the list holds fires the list's own OnChange.
    list.Icons(0)->SetSize(48, 48);
    EXPECT_EQ(changes, 1);
}

TEST_F(IconListTest, SettingAnEntryCopiesTheIcon)
{
    const std::unique_ptr<TIcon> icon = IconOfSide(40);
    // The list stores a copy: the pointer differs, and IndexOf finds the copy at 1 but not the
    // original. Index 3, equal to Count, appends; index 5 throws. Only the two successful sets
    // count as changes.
    list.SetIcons(1, icon.get());
    ASSERT_NE(list.Icons(1), nullptr);
    EXPECT_NE(list.Icons(1), icon.get());
    EXPECT_EQ(list.IndexOf(list.Icons(1)), 1);
    EXPECT_EQ(list.IndexOf(icon.get()), -1);
    list.SetIcons(3, icon.get());
    EXPECT_EQ(list.Count(), 4);
    EXPECT_THROW(list.SetIcons(5, icon.get()), EListError);
    EXPECT_EQ(changes, 2);
}

TEST_F(IconListTest, AssignCopiesAListOrOneIconAndNothingClears)
{
    TIconList other;
    // Assigning a list gives separate icon objects with identical stored bytes. Assigning one icon
    // gives a one-entry list, and nullptr empties it.
    other.Assign(&list);
    ASSERT_EQ(other.Count(), 3);
    EXPECT_NE(other.Icons(0), list.Icons(0));
    EXPECT_EQ(Stored(other), Stored(list));

    const std::unique_ptr<TIcon> icon = IconOfSide(16);
    other.Assign(icon.get());
    EXPECT_EQ(other.Count(), 1);
    other.Assign(nullptr);
    EXPECT_EQ(other.Count(), 0);
}

} // namespace
