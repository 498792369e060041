#pragma once
#include <string>
#include <utility>
#include <vector>

namespace server {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Which pages of other origins a browser lets call this service (--allow-origin): none unless
// named. "" when `origin` is one a page can have ("https://host" or "http://host:port", no path)
// or "*", for any page; else why not.
std::string CheckOrigin(const std::string& origin);

// The headers an answer carries for a request from a page of `origin` ("" when the request names
// none): only an allowed origin gets any, so another page's script cannot read the answer. A
// preflight is told which methods and headers the service takes.
Headers CorsHeaders(const std::vector<std::string>& allowed, const std::string& origin, bool preflight);

}  // namespace server
