#pragma once
#include "host/UrlOpener.h"
#include "platform/web/PageImports.h"

namespace web {

// Links open in a new tab of the browser, leaving the game's page where it is.
class WebUrlOpener final : public host::UrlOpener {
public:
    bool Open(const std::string& url) override {
        host::web::PageOpenUrl(url);
        return true;
    }
};

}  // namespace web
