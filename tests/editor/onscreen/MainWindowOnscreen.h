/*
 * Gives each test a framed, active main window and an empty temporary folder of its own. SetUp
 * skips when the private desktop is missing, then waits until the window is active and its client
 * area sits apart from its frame. TearDown deletes the form, lets the messages that deletion
 * queued run, and removes the folder. Tests add pictures with AddPictures (named files that need
 * not exist) and pick one with SelectOnly, whose index must lie below PicCount.
 */
#pragma once

// The editor's main window on the private desktop, framed and active, with
// pictures of a folder of the test's own (the files need not exist).

#include "tests/editor/onscreen/Onscreen.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/app/Config.h"
#include "editor/controls/DYK.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TestDriver.h"

class MainWindowOnscreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onscreen::Available())
            GTEST_SKIP() << "Xvfb or openbox is not installed";
        Application->Initialize();
        // The process id in the name keeps test processes that run at once out of each other's
        // folders.
        folder_ = std::filesystem::temp_directory_path() / ("vistelo_onscreen_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        Form = new TAAForm(nullptr);
        Form->DidYouKnow->ShowTip = false;
        Form->SetBounds(40, 40, 900, 640);
        Form->Show();
        Form->StartTimerTimer(nullptr);
        ASSERT_TRUE(onscreen::RunUntil([&] { return Form->Active(); })) << "the window did not become active";
        // The window manager has framed it: its inside lies below the frame's top.
        ASSERT_TRUE(onscreen::RunUntil([&] {
            // The client origin differs from the frame origin only once the window manager has put
            // its decoration around the window.
            return Form->ClientToScreen({0, 0}).Y != ui::test::ShownWindow(Form).FrameOrigin.Y;
        })) << "the window manager did not frame the window";
    }
    void TearDown() override
    {
        delete Form;
        Application->ProcessMessages();
        std::filesystem::remove_all(folder_);
    }
    void AddPictures(int count)
    {
        std::vector<std::string> files;
        for (int i = 1; i <= count; ++i)
            files.push_back((folder_ / ("Bild" + std::to_string(i) + ".jpg")).string());
        Form->AddPictureFiles(files, false);
    }
    void SelectOnly(int index)
    {
        // Every other entry is deselected first, so only the index stays selected.
        for (int i = 0; i < Form->PicCount(); ++i)
            Form->PicListBox->SetSelected(i, i == index);
        Form->PicListBox->SetItemIndex(index);
        Form->PicListBox->SetSelected(index, true);
        // The click handler is called directly, so the form reacts to the new selection as it
        // would to a user's click.
        Form->PicListBoxClick(nullptr);
    }

    TAAForm* Form = nullptr;
    std::filesystem::path folder_;
};
