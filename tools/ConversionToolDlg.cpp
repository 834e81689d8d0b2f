#include "tools/ConversionToolDlg.h"

namespace kx
{
ConversionToolDlg::ConversionToolDlg (AppContext& contextToUse)
    : context (contextToUse)
{
    setName ("ConversionToolDlg");
}

ConversionToolDlg::~ConversionToolDlg() = default;

void ConversionToolDlg::setMode (int) {}
} // namespace kx
