#pragma once

// The toolkit's message box as the layer sets it up for a request: its
// icon, title, text and buttons with the answers they give, and its height
// bounded by the screen's. For the backend only (the message windows and the
// layout probe share it).

#include <QMessageBox>

#include <utility>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/Dialogs.h"

namespace ui::backend {

// The toolkit's message box kept on the screen: a text taller than the
// screen holds goes into a pane that scrolls, so the whole box with its
// buttons stays in view (a list of hundreds of files that failed).
class TMessageWindow : public QMessageBox {
protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool ScrollTallText();

    bool scrolls_ = false;
};

std::vector<std::pair<QAbstractButton*, int>> SetUpMessageWindow(QMessageBox& box, const TDialogRequest& request,
                                                                 TMessageIcon icon);

} // namespace ui::backend
