#include "wrappers/common/WindowDestructionWatch.h"

namespace veridane::wrappers
{

WindowDestructionWatch::WindowDestructionWatch(_XDisplay* sameServerAs, unsigned long windowId)
{
    connection = x11::openConnectionToServerOf(sameServerAs);
    if (connection == nullptr)
        return;

    window.id = windowId;
    x11::selectStructureEvents(connection, window.id);
    // Answered after the selection took effect: no destruction from now on goes unheard.
    x11::readShape(connection, window.id, window);
}

WindowDestructionWatch::~WindowDestructionWatch()
{
    x11::closeConnection(connection);
}

bool WindowDestructionWatch::heard()
{
    if (connection == nullptr)
        return false;
    if (x11::readDestruction(connection, window.id))
        destroyed = true;
    return destroyed;
}

bool WindowDestructionWatch::heardAfterRoundTrip()
{
    if (connection == nullptr)
        return false;
    // The server sends a notice before it answers a request it received after the destruction.
    x11::roundTrip(connection);
    return heard();
}

} // namespace veridane::wrappers
