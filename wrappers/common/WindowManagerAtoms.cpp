#include "wrappers/common/WindowManagerAtoms.h"

#include "wrappers/common/X11Calls.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace veridane::wrappers
{
namespace
{
/** The atoms the framework's window system looks up only if they exist and then uses whether they
    do or not (the window-manager protocols and the window's type and state). */
constexpr const char* atomNames[] = {
    "WM_PROTOCOLS",        "WM_TAKE_FOCUS",   "WM_DELETE_WINDOW",
    "_NET_WM_PING",        "WM_CHANGE_STATE", "WM_STATE",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",   "_NET_WM_STATE_HIDDEN",
};
constexpr int numAtoms = int(std::size(atomNames));

/** Message thread only. */
bool createdThisSession = false;

/** Ends the session's mark when the framework shuts its GUI side down, together with the window
    system whose connection saw the atoms. */
struct SessionMark : juce::DeletedAtShutdown
{
    ~SessionMark() override { createdThisSession = false; }
};
} // namespace

void createWindowManagerAtoms()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (createdThisSession)
        return;
    createdThisSession = true;
    new SessionMark();

    auto* const display = x11::openConnection();
    if (display == nullptr)
        return;

    x11::createAtoms(display, atomNames, numAtoms);
    // The framework connects while this connection still holds the server: a server whose last
    // client leaves starts afresh and forgets its atoms.
    (void)juce::Desktop::getInstance().getDisplays();
    x11::closeConnection(display);
}

} // namespace veridane::wrappers
