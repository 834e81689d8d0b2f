/*
 * Names the rename component and keeps the context it is given.
 */
#include "editor/RenameIRDlg.h"

namespace kx
{
RenameIRDlg::RenameIRDlg (AppContext& contextToUse)
    : context (contextToUse)
{
    setName ("RenameIRDlg");
}

RenameIRDlg::~RenameIRDlg() = default;
} // namespace kx
