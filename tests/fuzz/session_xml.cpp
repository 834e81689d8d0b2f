// Feeds arbitrary bytes to the session reader as a session file: it must accept or refuse
// them without harm, and a refused document must leave the session as it was.
#include "engine/session/SessionModel.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const juce::TemporaryFile sessionFile (".kxs");
    static kx::SessionModel session; // its IR processor is built once

    if (! sessionFile.getFile().replaceWithData (data, size))
        std::abort();

    session.reset (false);
    session.setName ("before");
    const bool read = session.loadFromFile (sessionFile.getFile().getFullPathName());
    if (! read && session.getName() != "before")
        std::abort();

    // Whatever was read must write out again as a valid version-4 document.
    juce::XmlElement written ("any");
    if (! session.writeXml (written) || written.getIntAttribute ("version") != 4)
        std::abort();

    // Saved and opened again, the session holds what it held.
    static const juce::TemporaryFile savedFile (".kxs");
    static kx::SessionModel reopened;
    juce::XmlElement rewritten ("any");
    if (! session.saveToFile (savedFile.getFile().getFullPathName())
        || ! reopened.loadFromFile (savedFile.getFile().getFullPathName())
        || ! reopened.writeXml (rewritten) || ! rewritten.isEquivalentTo (&written, false))
        std::abort();
    return 0;
}
