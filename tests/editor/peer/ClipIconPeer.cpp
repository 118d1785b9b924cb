// The other program of the icon clipboard test, on the same X server:
//   ClipIconPeer copy <icon file>   puts the icon on the clipboard and keeps
//                                   it there until it is ended
//   ClipIconPeer paste <icon file>  writes the clipboard's icon to the file;
//                                   exit code 2 when it holds no icon

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "editor/controls/ClipIcon.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Forms.h"

int main(int argc, char** argv)
{
    if (argc != 3)
        return 1;
    const std::string mode = argv[1];
    ClipIcon::RegisterIconClipboardFormat();
    ui::EnsurePlatform();
    try {
        if (mode == "copy") {
            TIcon icon;
            icon.LoadFromFile(argv[2]);
            Clipboard().Assign(icon);
            std::puts("copied");
            std::fflush(stdout);
            for (;;) { // the clipboard's owner serves it while it runs
                Application->ProcessMessages();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        if (mode == "paste") {
            TPicture picture;
            if (!Clipboard().GetPicture(picture) || !dynamic_cast<TIcon*>(picture.Graphic()))
                return 2;
            picture.Graphic()->SaveToFile(argv[2]);
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
