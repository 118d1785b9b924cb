// Shows a form with a child window on the display it is given and, once
// both went to the screen and the loop has run for a while after, writes to
// the file named by its argument how often each window went to the screen:
// "<form> <child>".

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WindowSurface.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    Application->Initialize();
    auto* form = new TForm(nullptr);
    form->SetBounds(0, 0, 640, 480);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetAlign(alBottom);
    panel->SetHeight(40);
    form->Show();
    // A busy machine may take seconds to show them.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while ((form->WindowSurface()->PresentCount() == 0 || panel->WindowSurface()->PresentCount() == 0) &&
           std::chrono::steady_clock::now() < limit) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A second present would come in the turns after the first.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    while (std::chrono::steady_clock::now() < until) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::ofstream(argv[1]) << form->WindowSurface()->PresentCount() << ' ' << panel->WindowSurface()->PresentCount()
                           << '\n';
    delete form;
    return 0;
}
