#pragma once

// The toolkit's message box as the layer sets it up for a request: its
// icon, title, text and buttons with the answers they give. For the backend
// only (the message windows and the layout probe share it).

#include <QMessageBox>

#include <utility>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/Dialogs.h"

namespace ui::backend {

std::vector<std::pair<QAbstractButton*, int>> SetUpMessageWindow(QMessageBox& box, const TDialogRequest& request,
                                                                 TMessageIcon icon);

} // namespace ui::backend
