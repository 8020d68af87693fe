#pragma once

#include "DesktopActions.h"

namespace QBK
{

// The editor's desktop actions inside a host's process, which a plug-in must never fork (a copy of
// a large host, perhaps mid-way through its real-time work): web pages and files open through a
// shell started with posix_spawn, which shares the host's memory until it runs. Messages and the
// save dialog stay the system's.
std::unique_ptr<DesktopActions> createSpawningDesktopActions();

} // namespace QBK
