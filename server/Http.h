#pragma once
#include "Config.h"

namespace server {

// Serves the Api over HTTP until SIGTERM or SIGINT; each of its threads keeps its own store
// connection. Returns the process's exit status.
int RunServer(const Config& config);

}  // namespace server
