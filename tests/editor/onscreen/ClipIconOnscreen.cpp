// Icons on the X server's clipboard between this program and another: an
// icon copied there pastes here as the same icon, and one copied here (this
// program serving the clipboard meanwhile) pastes there. Here, since the
// toolkit must run on an X server for the whole program: a test program
// whose toolkit another test already started offscreen has no X clipboard.

#include "tests/editor/onscreen/Onscreen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editor/controls/ClipIcon.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/EventLoop.h"
#include "rtl/StorageTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/IconFiles.h"

namespace {

using namespace ClipIcon;

std::vector<std::uint8_t> BytesOf(TGraphic& graphic)
{
    TMemoryStream stream;
    graphic.SaveToStream(stream);
    return {stream.Memory(), stream.Memory() + stream.Size()};
}

// The other program on this program's X server.
std::unique_ptr<testproc::TChildProcess> Peer(const std::string& mode, const std::string& file)
{
    return std::make_unique<testproc::TChildProcess>(std::vector<std::string>{CLIPICON_PEER, mode, file},
                                                     std::vector<std::string>{"ASAN_OPTIONS=detect_leaks=0"});
}

// Serves the clipboard until the condition holds (at most a minute and a
// half: a busy machine starts the other program slowly).
bool TurnUntil(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!done() && std::chrono::steady_clock::now() < until) {
        ui::PumpPlatformEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

TEST(ClipIconOnscreen, AnIconTravelsBetweenTwoProgramsOnTheClipboard)
{
    if (!onscreen::Available())
        GTEST_SKIP() << "Xvfb or openbox is not installed";
    RegisterIconClipboardFormat();
    ui::EnsurePlatform();
    TempFolder folder;
    const std::vector<std::uint8_t> file = iconfiles::File({{24, 32, 0, 200, 100, 0}});
    std::ofstream(folder.File("Symbol.ico"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

    // Copied there, pasted here.
    {
        const auto copier = Peer("copy", folder.File("Symbol.ico"));
        ASSERT_TRUE(TurnUntil([&] { return Clipboard().HasFormat(IconClipboardFormat) || !copier->Running(); }));
        ASSERT_TRUE(copier->Running()) << "the other program ended (exit code " << copier->ExitCode()
                                       << "): " << copier->Errors();
        TPicture picture;
        ASSERT_TRUE(Clipboard().GetPicture(picture));
        auto* pasted = dynamic_cast<TIcon*>(picture.Graphic());
        ASSERT_NE(pasted, nullptr);
        EXPECT_EQ(BytesOf(*pasted), file);
    }

    // Copied here, pasted there: this program serves the clipboard meanwhile.
    TMemoryStream stream;
    const std::vector<std::uint8_t> own = iconfiles::File({{16, 32, 0, 1, 2, 3}});
    stream.WriteBuffer(own.data(), static_cast<std::int64_t>(own.size()));
    stream.SetPosition(0);
    TIcon icon;
    icon.LoadFromStream(stream);
    Clipboard().Assign(icon);
    const auto paster = Peer("paste", folder.File("Eingefuegt.ico"));
    ASSERT_TRUE(TurnUntil([&] { return !paster->Running(); }));
    EXPECT_TRUE(paster->ExitedCleanly()) << "the other program found no icon (exit code " << paster->ExitCode()
                                         << "): " << paster->Errors();
    std::ifstream in(folder.File("Eingefuegt.ico"), std::ios::binary);
    const std::vector<std::uint8_t> written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(written, BytesOf(icon));
}

} // namespace
