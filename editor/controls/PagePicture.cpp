/*
 * Makes room on an assistant's page by shifting each of its controls right by PagePictureRoom. It
 * then adds a TImage at the left edge and loads the named JPEG resource into it. A missing
 * resource leaves the image empty.
 */
#include "editor/controls/PagePicture.h"

#include <memory>

#include "core/Setup.h"
#include "platform/graphics/Jpeg.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/ExtCtrls.h"

namespace FormKit {

TImage* AddPagePicture(TWinControl* Page, const std::string& Name)
{
    for (int i = 0; i < Page->ControlCount(); ++i) {
        TControl* control = Page->Controls(i);
        control->SetLeft(control->Left() + PagePictureRoom);
    }
    auto* image = new TImage(Page->Owner() ? Page->Owner() : Page);
    image->SetParent(Page);
    // The image spans x 8 to 148, so controls moved right by 152 keep at least 4 pixels away from
    // it.
    image->SetBounds(8, 8, PagePictureWidth, 296);
    std::unique_ptr<TJPEGImage> jpeg;
    try {
        Setup::LoadJPEGFromResource(rtl::HInstance(), Name, jpeg);
        image->Picture().Assign(jpeg.get());
    } catch (const EResNotFound&) {
        // The page stays without its picture.
    }
    return image;
}

} // namespace FormKit
