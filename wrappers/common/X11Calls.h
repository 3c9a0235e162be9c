#pragma once

struct _XDisplay;

namespace juce
{
class ComponentPeer;
}

namespace veridane::wrappers
{

/** What an X11 window was made with, for another one in its place. */
struct WindowShape
{
    unsigned long id = 0;
    unsigned long root = 0;
    int depth = 0;
    unsigned long visual = 0;
    unsigned long colormap = 0;
};

/** The bundle's one way to Xlib and XCB. Every X header stays inside this module, so none of
    Xlib's macros (None, Bool, Status, ...) reaches the rest of the code.

    No X library is linked: the editor opens them at run time, so that a host without them still
    loads the plug-in (the README names their packages). The framework opens libX11.so.6,
    libXext.so.6, libXrandr.so.2, libXinerama.so.1 and libXcursor.so.1 for its symbol table (and
    libXss.so.1 only to turn the screen saver off, which the plug-in never asks); this module
    opens libX11.so.6, libX11-xcb.so.1 and libxcb.so.1, each once, on first use, and looks each
    of its functions up once.

    Calls on an open connection go through the framework's table. The table is loaded only while
    the framework's window system lives, and the atoms' connection is made before the framework
    connects; it has no XInternAtoms and no XCB. So opening and closing connections, the atoms
    and XCB go through this module's own lookups.

    Each call does nothing, or answers null, false or 0, when its library is not there. */
namespace x11
{

/** A connection of our own to the display named by DISPLAY, or to the server of another
    connection. Any thread, with or without the framework's window system. */
_XDisplay* openConnection();
_XDisplay* openConnectionToServerOf(_XDisplay* other);
void closeConnection(_XDisplay* connection);

/** Makes each named atom exist on the connection's server (only-if-exists off). */
void createAtoms(_XDisplay* connection, const char* const names[], int count);

/** Makes an unmapped 1x1 window at 0,0 with the shape's id, depth, visual and colormap, a child
    of its root, on the connection, through XCB (Xlib cannot choose a new window's id). Answers
    whether the server made it; a refusal comes back to this call alone, never to an X error
    handler. Thread that uses the connection. */
bool createWindowWithId(_XDisplay* connection, const WindowShape& shape);

// The rest is the framework's message thread only, while its window system lives.

/** The framework's own connection. */
_XDisplay* frameworkConnection();
/** The X11 window of one of the framework's peers. */
unsigned long windowOf(const juce::ComponentPeer& peer);
/** Has the framework make now the paints it has pending for the window. */
void processPendingPaints(unsigned long window);

/** Asks for the window's structure events (its destruction among them) on the connection. */
void selectStructureEvents(_XDisplay* connection, unsigned long window);
/** The window as it was made; false when the server knows no such window. */
bool readShape(_XDisplay* connection, unsigned long window, WindowShape& shape);
/** Reads every event the connection holds, without waiting; answers whether one of them was the
    window's destruction. */
bool readDestruction(_XDisplay* connection, unsigned long window);

/** Sends what the connection holds and waits until the server has handled it. */
void roundTrip(_XDisplay* connection);
/** Sends what the connection holds. */
void flush(_XDisplay* connection);
/** Whether the connection holds events already read from the server. */
bool hasQueuedEvents(_XDisplay* connection);
/** The connection's file descriptor. */
int fileDescriptorOf(_XDisplay* connection);

} // namespace x11
} // namespace veridane::wrappers
