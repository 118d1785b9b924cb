/*
 * Numbers a page control's tabs with consecutive help contexts and shows the help of the tab in
 * front.
 */
#include "catalog/EditorHelp.h"

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Help.h"

namespace EditorHelp {

void NumberPages(TPageControl& Pages, int First)
{
    // With First 101 and six tabs, the tabs get 101 to 106.
    for (int i = 0; i < Pages.PageCount(); ++i)
        Pages.Pages(i)->HelpContext = First + i;
}

void ShowActivePageHelp(const TPageControl& Pages) { ui::ShowHelpContext(ui::HelpContextOf(Pages.ActivePage())); }

} // namespace EditorHelp
