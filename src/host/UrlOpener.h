#pragma once
#include <string>

namespace host {

// Hands a link to whatever the platform opens links with (a browser, a store app). False when it
// could not be handed over; the game goes on either way.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool Open(const std::string& url) = 0;
};

}  // namespace host
