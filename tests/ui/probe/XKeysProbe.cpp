// A form titled "Tasten" on the display it is given. Of each key the X
// server gives it, a line goes to the file named by its first argument: the
// toolkit's own key event and the layer's of the same X key, joined by
// " | " (ui::test::WatchXKeys). It ends after the number of key releases its
// second argument gives, or after a minute.

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/ui/Forms.h"
#include "platform/ui/TestDriver.h"

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    Application->Initialize();
    std::ofstream out(argv[1]);
    int releasesLeft = std::stoi(argv[2]);
    ui::test::WatchXKeys([&](const std::string& toolkits, const std::string& layers) {
        out << toolkits << " | " << layers << std::endl;
        if (toolkits.front() == 'R' && --releasesLeft == 0)
            Application->Terminate();
    });
    auto* form = new TForm(nullptr);
    form->SetCaption("Tasten");
    form->SetBounds(0, 0, 200, 100);
    form->Show();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!Application->Terminated() && std::chrono::steady_clock::now() < limit) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 0;
}
