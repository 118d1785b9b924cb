#pragma once

// The picture an assistant's page shows at its left edge, for the tests of
// the assistants.

#include "platform/graphics/Picture.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ExtCtrls.h"

// The graphic of the image at the page's left edge; nullptr when the page
// shows none.
inline const TGraphic* PagePictureOf(TWinControl* Page)
{
    for (int i = 0; i < Page->ControlCount(); ++i)
        if (auto* image = dynamic_cast<TImage*>(Page->Controls(i)); image && image->Left() < 20)
            return image->Picture().Graphic();
    return nullptr;
}
