#pragma once

#include <chrono>
#include <memory>
#include <string>

#include <dbus/dbus.h>

namespace engine {

struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
/// A message this side holds a reference to.
using BusMessage = std::unique_ptr<DBusMessage, MessageUnref>;

/// What went wrong with a call: the bus's error name (empty when no call was made) and its text.
struct BusError {
    std::string name;
    std::string text;
};

/// A private connection to the user's session bus, the one $DBUS_SESSION_BUS_ADDRESS names.
/// Nothing is started to find a bus: without the variable, or with an address that would have
/// libdbus launch a program (autolaunch:, launchd:), there is none. Every call waits at most the
/// time it is given, so a bus that stopped answering costs that time and no more.
class SessionBus {
public:
    /// Connects and greets the bus within `timeout`; nullptr, and why, when there is no bus.
    static std::unique_ptr<SessionBus> Connect(std::chrono::milliseconds timeout, BusError& error);
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    /// Sends `call` and waits up to `timeout` for its reply; nullptr, and why, without one.
    BusMessage Call(DBusMessage* call, std::chrono::milliseconds timeout, BusError& error);

private:
    explicit SessionBus(DBusConnection* connection) : connection_(connection) {}
    DBusConnection* connection_;
};

/// Appends a string to a message being written.
void AppendString(DBusMessageIter& iter, const std::string& text);

} // namespace engine
