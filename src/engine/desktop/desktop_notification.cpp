/*
 * Sends one notification over the session bus and waits for the service's reply. Each call makes
 * its own connection, builds the Notify message argument by argument, sends it and releases it.
 * The reply's content is not used; its arrival alone means success. The problem text is written
 * only on failure.
 */
#include "engine/desktop/desktop_notification.h"

#include <cstdint>

#include "engine/desktop/session_bus.h"

namespace engine {

bool ShowDesktopNotification(const DesktopNotification& notification, std::chrono::milliseconds timeout,
                             std::string& problem) {
    BusError error;
    std::unique_ptr<SessionBus> bus = SessionBus::Connect(timeout, error);
    if (!bus) {
        problem = error.text;
        return false;
    }
    DBusMessage* call =
        dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                     "org.freedesktop.Notifications", "Notify");
    if (call) {
        // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
        DBusMessageIter args;
        DBusMessageIter actions;
        DBusMessageIter hints;
        const std::uint32_t replaces = 0;
        const std::int32_t expire = -1; // the service's own default
        // Arguments must be appended in the order and with the types of the signature above, since
        // D-Bus matches them by position.
        dbus_message_iter_init_append(call, &args);
        AppendString(args, notification.appName);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces);
        AppendString(args, "");
        AppendString(args, notification.title);
        AppendString(args, notification.message);
        // Actions and hints are sent as empty arrays. They still have to be opened with their
        // element type, because the message signature names it even when there are no elements.
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions);
        dbus_message_iter_close_container(&args, &actions);
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints);
        dbus_message_iter_close_container(&args, &hints);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expire);
    }
    BusMessage reply = bus->Call(call, timeout, error);
    if (call) {
        // The message was created here with one reference, which is given back whether or not a
        // reply came.
        dbus_message_unref(call);
    }
    if (!reply) {
        problem = "no notification service answered: " + error.text;
        return false;
    }
    return true;
}

} // namespace engine
