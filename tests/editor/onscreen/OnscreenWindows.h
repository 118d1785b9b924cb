#pragma once

// The program's windows of a class as the user sees them. Apart from
// Onscreen.h, which files that include the X libraries use too.

#include "platform/ui/Forms.h"

namespace onscreen {

// The window of the class that is active now, or nullptr.
template <class F> F* ActiveWindowOf()
{
    auto* form = dynamic_cast<F*>(Screen->ActiveForm());
    return form && form->Active() ? form : nullptr;
}

// The shown window of the class, active or not, or nullptr.
template <class F> F* ShownWindowOf()
{
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* form = dynamic_cast<F*>(Screen->Forms(i)); form && form->Showing())
            return form;
    return nullptr;
}

} // namespace onscreen
