#include "wrappers/common/StandInWindow.h"

namespace veridane::wrappers
{

bool createStandInWindow(_XDisplay* connection, const WindowShape& shape)
{
    return x11::createWindowWithId(connection, shape);
}

} // namespace veridane::wrappers
