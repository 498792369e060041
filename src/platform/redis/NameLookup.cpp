/*
 * Looks up a host name with getaddrinfo_a and signals the end through an eventfd the caller can
 * poll. StartNameLookup allocates a Request with two holders: the SystemLookup handed to the
 * caller, and the notification that runs Finished. The last one to let go frees the request with
 * its addresses and descriptor, so either side may end first.
 */
#include "platform/redis/NameLookup.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace host {
namespace {

// What the resolver's thread and the caller share: freed by whichever lets go last.
struct Request {
    // Kept here because block points into their text for as long as the resolver works.
    std::string host, port;
    addrinfo hints{};
    gaicb block{};
    int done = -1;  // an eventfd the resolver's notification writes
    std::atomic<int> holders{2};

    ~Request() {
        if (block.ar_result) freeaddrinfo(block.ar_result);
        if (done >= 0) close(done);
    }
    void Release() {
        if (holders.fetch_sub(1) == 1) delete this;
    }
};

void Finished(sigval value) {
    Request* r = static_cast<Request*>(value.sival_ptr);
    // An eventfd takes 8-byte writes. The write must come before Release, after which r may be
    // gone.
    const uint64_t one = 1;
    if (write(r->done, &one, sizeof one) < 0) {}
    r->Release();
}

class SystemLookup final : public NameLookup {
public:
    explicit SystemLookup(Request* request) : request_(request) {}
    ~SystemLookup() override {
        // A request still queued is taken back, and its notification will never come.
        if (gai_cancel(&request_->block) == EAI_CANCELED) request_->Release();
        // The lookup's own share; when the cancel did not succeed, Finished gives up the other.
        request_->Release();
    }
    int Fd() const override { return request_->done; }
    const addrinfo* Result(std::string& cause) override {
        const int rc = gai_error(&request_->block);
        // Still owned by the request: the caller may use it until this lookup is destroyed, and
        // must not free it.
        if (rc == 0) return request_->block.ar_result;
        cause = rc == EAI_INPROGRESS ? "the lookup is not done" : gai_strerror(rc);
        return nullptr;
    }

private:
    Request* request_;
};

}  // namespace

std::unique_ptr<NameLookup> StartNameLookup(const std::string& host, int port, std::string& cause) {
    auto* r = new Request;
    r->host = host;
    r->port = std::to_string(port);
    r->hints.ai_family = AF_UNSPEC;
    // Without a socket type, an address could be listed once for each type.
    r->hints.ai_socktype = SOCK_STREAM;
    r->block.ar_name = r->host.c_str();
    r->block.ar_service = r->port.c_str();
    r->block.ar_request = &r->hints;
    r->done = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    sigevent notify{};
    notify.sigev_notify = SIGEV_THREAD;
    notify.sigev_notify_function = Finished;
    notify.sigev_value.sival_ptr = r;
    gaicb* list[] = {&r->block};
    // Without an eventfd no lookup is started, as its end could not be signalled.
    const int rc = r->done < 0 ? EAI_SYSTEM : getaddrinfo_a(GAI_NOWAIT, list, 1, &notify);
    if (rc != 0) {
        cause = rc == EAI_SYSTEM ? "cannot start a lookup" : gai_strerror(rc);
        delete r;
        return nullptr;
    }
    return std::make_unique<SystemLookup>(r);
}

}  // namespace host
