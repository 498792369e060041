#pragma once
#include <netdb.h>

#include <memory>
#include <string>

namespace host {

// A host name's addresses, looked up off the caller's thread: the caller waits for Fd() to
// become readable beside whatever else it waits on, and may walk away at any time, so that a
// name server that never answers holds up nothing. Destroying an unfinished lookup leaves it to
// finish (and be freed) on its own.
class NameLookup {
public:
    virtual ~NameLookup() = default;
    virtual int Fd() const = 0;  // readable once the lookup is done
    // Once Fd() is readable: the addresses (kept by the lookup), or null with `cause`.
    virtual const addrinfo* Result(std::string& cause) = 0;
};

// Starts a lookup of host:port for a stream socket; null with `cause` when none could start.
using NameResolver = std::unique_ptr<NameLookup> (*)(const std::string& host, int port, std::string& cause);

// The system's resolver (getaddrinfo_a).
std::unique_ptr<NameLookup> StartNameLookup(const std::string& host, int port, std::string& cause);

}  // namespace host
