/*
 * Clicking the link opens its URL, unencoded, through the system opener.
 */
#include "skin/buttons/OpenerLinkButton.h"

#include "engine/SystemOpener.h"

namespace kx
{
void OpenerLinkButton::clicked()
{
    SystemOpener::get().open (getURL().toString (false));
}
} // namespace kx
