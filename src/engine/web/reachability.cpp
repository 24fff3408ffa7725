#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "engine/web/web_client.h"

namespace engine {

bool Reachability::IsReachable() const {
    switch (force_) {
    case Force::Offline:
        return false;
    case Force::Online:
        return true;
    case Force::None:
        break;
    }
    // An interface other than loopback that is up, running and has an address is as much as the
    // desktop can say without asking a network manager; it is what a phone's "data or wifi" means.
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return false;
    }
    bool reachable = false;
    for (const ifaddrs* entry = list; entry && !reachable; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        const bool usable = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
        const bool addressed = entry->ifa_addr && (entry->ifa_addr->sa_family == AF_INET ||
                                                   entry->ifa_addr->sa_family == AF_INET6);
        reachable = usable && addressed;
    }
    freeifaddrs(list);
    return reachable;
}

} // namespace engine
