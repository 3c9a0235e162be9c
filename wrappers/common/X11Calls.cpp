// The one place that sees X headers. The framework declares its X11 symbol table and window
// system (and includes Xlib) only with this set before its header is first included.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <xcb/xcb.h>

#include "wrappers/common/X11Calls.h"

#include <cstdlib>
#include <vector>

namespace veridane::wrappers::x11
{
namespace
{
/** What the framework's table lacks, or holds only while its window system lives. */
struct OwnLookups
{
    juce::DynamicLibrary xlib{"libX11.so.6"}, xlibXcb{"libX11-xcb.so.1"}, xcb{"libxcb.so.1"};

    decltype(&XOpenDisplay) openDisplay = function<decltype(openDisplay)>(xlib, "XOpenDisplay");
    decltype(&XCloseDisplay) closeDisplay = function<decltype(closeDisplay)>(xlib, "XCloseDisplay");
    decltype(&XInternAtoms) internAtoms = function<decltype(internAtoms)>(xlib, "XInternAtoms");
    xcb_connection_t* (*xcbConnectionOf)(::Display*) =
        function<decltype(xcbConnectionOf)>(xlibXcb, "XGetXCBConnection");
    decltype(&xcb_create_window_checked) createWindowChecked =
        function<decltype(createWindowChecked)>(xcb, "xcb_create_window_checked");
    decltype(&xcb_request_check) requestCheck =
        function<decltype(requestCheck)>(xcb, "xcb_request_check");

    template <typename Function>
    static Function function(juce::DynamicLibrary& library, const char* name)
    {
        return reinterpret_cast<Function>(library.getFunction(name));
    }
};

/** Opened on first use and kept until the bundle is unloaded. */
const OwnLookups& own()
{
    static const OwnLookups lookups;
    return lookups;
}

juce::X11Symbols& framework()
{
    return *juce::X11Symbols::getInstance();
}
} // namespace

_XDisplay* openConnection()
{
    return own().openDisplay != nullptr ? own().openDisplay(nullptr) : nullptr;
}

_XDisplay* openConnectionToServerOf(_XDisplay* other)
{
    if (other == nullptr || own().openDisplay == nullptr)
        return nullptr;
    return own().openDisplay(DisplayString(other));
}

void closeConnection(_XDisplay* connection)
{
    if (connection != nullptr && own().closeDisplay != nullptr)
        own().closeDisplay(connection);
}

void createAtoms(_XDisplay* connection, const char* const names[], int count)
{
    if (connection == nullptr || own().internAtoms == nullptr)
        return;
    std::vector<Atom> atoms(static_cast<size_t>(count));
    own().internAtoms(connection, const_cast<char**>(names), count, False, atoms.data());
}

bool createWindowWithId(_XDisplay* connection, const WindowShape& shape)
{
    const auto& calls = own();
    if (connection == nullptr || calls.xcbConnectionOf == nullptr ||
        calls.createWindowChecked == nullptr || calls.requestCheck == nullptr)
        return false;

    // In the order of their mask bits. A border pixel, since a depth other than the root's has no
    // border to copy from it; override-redirect keeps a window manager away from it.
    const uint32_t values[] = {0, 1, uint32_t(shape.colormap)};
    const auto request = calls.createWindowChecked(
        calls.xcbConnectionOf(connection), uint8_t(shape.depth), xcb_window_t(shape.id),
        xcb_window_t(shape.root), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        xcb_visualid_t(shape.visual),
        XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP, values);
    // A checked request: its error, if any, is handed back here instead of to Xlib's handler.
    xcb_generic_error_t* const error =
        calls.requestCheck(calls.xcbConnectionOf(connection), request);
    const bool made = error == nullptr;
    std::free(error);
    return made;
}

_XDisplay* frameworkConnection()
{
    return juce::XWindowSystem::getInstance()->getDisplay();
}

unsigned long windowOf(const juce::ComponentPeer& peer)
{
    return reinterpret_cast<::Window>(peer.getNativeHandle());
}

void processPendingPaints(unsigned long window)
{
    juce::XWindowSystem::getInstance()->processPendingPaintsForWindow(window);
}

void selectStructureEvents(_XDisplay* connection, unsigned long window)
{
    framework().xSelectInput(connection, window, StructureNotifyMask);
}

bool readShape(_XDisplay* connection, unsigned long window, WindowShape& shape)
{
    XWindowAttributes attributes{};
    if (framework().xGetWindowAttributes(connection, window, &attributes) == 0)
        return false;
    shape.id = window;
    shape.root = attributes.root;
    shape.depth = attributes.depth;
    shape.visual = attributes.visual->visualid;
    shape.colormap = attributes.colormap;
    return true;
}

bool readDestruction(_XDisplay* connection, unsigned long window)
{
    bool destroyed = false;
    while (framework().xPending(connection) > 0)
    {
        XEvent event;
        framework().xNextEvent(connection, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.window == window)
            destroyed = true;
    }
    return destroyed;
}

void roundTrip(_XDisplay* connection)
{
    framework().xSync(connection, False);
}

void flush(_XDisplay* connection)
{
    framework().xFlush(connection);
}

bool hasQueuedEvents(_XDisplay* connection)
{
    return framework().xEventsQueued(connection, QueuedAlready) > 0;
}

int fileDescriptorOf(_XDisplay* connection)
{
    return framework().xConnectionNumber(connection);
}

} // namespace veridane::wrappers::x11
