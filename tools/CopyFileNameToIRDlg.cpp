#include "tools/CopyFileNameToIRDlg.h"

namespace kx
{
CopyFileNameToIRDlg::CopyFileNameToIRDlg (AppContext& contextToUse)
    : context (contextToUse)
{
    setName ("CopyFileNameToIRDlg");
}

CopyFileNameToIRDlg::~CopyFileNameToIRDlg() = default;

void CopyFileNameToIRDlg::buildFromSkin() {}

void CopyFileNameToIRDlg::timerCallback() {}
} // namespace kx
