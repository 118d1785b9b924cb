#include "editor/app/EditorHost.h"

#include "editor/app/PicInfoUnit.h"

namespace EditorHost {

TEditorTools& Tools()
{
    static TEditorTools tools;
    return tools;
}

bool EditShowPicture(int Index)
{
    if (Index < 0 || Index >= PicInfoUnit::PicCount() || !Tools().EditPicture)
        return false;
    TPicInfoObject* entry = PicInfoUnit::GetPicInfoObject(Index);
    return entry && Tools().EditPicture(*entry);
}

} // namespace EditorHost
