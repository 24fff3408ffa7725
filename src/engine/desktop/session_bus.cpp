/*
 * Opens a private D-Bus connection, registers it with the bus and makes blocking calls over it.
 * Connect checks the address text before libdbus acts on it, then sends the greeting through Call,
 * so a failed greeting is reported like any later failure: a null result and a filled BusError.
 * AppendString writes text arguments into messages.
 */
#include "engine/desktop/session_bus.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace engine {

namespace {

/// Only transports that open a socket: "autolaunch:" and "launchd:" start or ask other programs.
bool SocketAddress(std::string_view address) {
    if (address.empty()) {
        return false;
    }
    while (!address.empty()) {
        // An address may list alternatives split by ';', and one unsuitable entry rejects the
        // whole list: "unix:path=/a;autolaunch:" fails at its second entry. Without a ';' find
        // returns npos, which min cuts to the remaining length.
        const std::size_t end = std::min(address.find(';'), address.size());
        const std::string_view entry = address.substr(0, end);
        if (!entry.empty() && entry.rfind("unix:", 0) != 0 && entry.rfind("tcp:", 0) != 0 &&
            entry.rfind("nonce-tcp:", 0) != 0) {
            return false;
        }
        address.remove_prefix(std::min(end + 1, address.size()));
    }
    return true;
}

int Milliseconds(std::chrono::milliseconds timeout) {
    // libdbus reads -1 as its own default time-out, so zero and below become 1 ms, while 500 stays
    // 500.
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(1, timeout.count()));
}

} // namespace

std::unique_ptr<SessionBus> SessionBus::Connect(std::chrono::milliseconds timeout, BusError& error) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) {
        error = {"", "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)"};
        return nullptr;
    }
    if (!SocketAddress(address)) {
        error = {"", std::string("the session bus address '") + address + "' is not a socket"};
        return nullptr;
    }
    DBusError e;
    dbus_error_init(&e);
    DBusConnection* connection = dbus_connection_open_private(address, &e);
    if (!connection) {
        error = {e.name ? e.name : "", e.message ? e.message : "could not connect"};
        dbus_error_free(&e);
        return nullptr;
    }
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    // From here the wrapper owns the connection, so a failed greeting closes it on return.
    std::unique_ptr<SessionBus> bus(new SessionBus(connection));
    // The bus's own greeting, with a time-out: dbus_bus_register would wait 25 seconds.
    DBusMessage* hello = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "Hello");
    BusMessage reply = bus->Call(hello, timeout, error);
    dbus_message_unref(hello);
    const char* name = nullptr;
    // The name points into the reply's memory, so the reply must outlive dbus_bus_set_unique_name.
    if (!reply || !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID) ||
        !dbus_bus_set_unique_name(connection, name)) {
        if (error.text.empty()) {
            error = {"", "the session bus did not greet"};
        }
        return nullptr;
    }
    return bus;
}

SessionBus::~SessionBus() {
    // libdbus wants a private connection closed before its last reference is dropped.
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
}

BusMessage SessionBus::Call(DBusMessage* call, std::chrono::milliseconds timeout, BusError& error) {
    if (!call) {
        error = {"", "out of memory"};
        return nullptr;
    }
    DBusError e;
    dbus_error_init(&e);
    DBusMessage* reply =
        dbus_connection_send_with_reply_and_block(connection_, call, Milliseconds(timeout), &e);
    // An error reply from the callee ends here too, because libdbus turns it into a DBusError; its
    // name lets callers tell failures apart. The caller still owns its reference to the call
    // message.
    if (!reply) {
        error = {e.name ? e.name : "", e.message ? e.message : "no reply"};
        dbus_error_free(&e);
        return nullptr;
    }
    return BusMessage(reply);
}

void AppendString(DBusMessageIter& iter, const std::string& text) {
    // libdbus aborts the process on a string that is not UTF-8; such bytes become '?'.
    std::string checked = text;
    if (!dbus_validate_utf8(checked.c_str(), nullptr)) {
        for (char& c : checked) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                c = '?';
            }
        }
    }
    const char* value = checked.c_str();
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &value);
}

} // namespace engine
