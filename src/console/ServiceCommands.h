#pragma once
#include "console/Console.h"
#include "host/ConsoleServices.h"

namespace console {

// ads ready on|off, ads next finished|skipped|failed, iap next bought|cancelled|failed,
// games signin on|off, services: the outcomes of the service doubles, and what was asked of them.
void AddServiceCommands(Console& console, host::ConsoleServices& doubles);

}  // namespace console
