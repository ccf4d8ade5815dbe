/*
 * Shows desktop notifications through the Notify method of org.freedesktop.Notifications on the
 * session bus, and does not wait for the reply. When the reply arrives, the id the service
 * assigned is stored in chosen_ together with the caller's callback. The ActionInvoked signal with
 * the default action runs that callback, and NotificationClosed forgets the id. The constructor
 * subscribes to both signals only when the bus is connected.
 */
#include "qt/toolkit/desktop_notifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>
#include <utility>

namespace qelvora::qt {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");
// How long the service may take to answer before the notification counts as not shown.
constexpr int kAnswerTimeoutMs = 3000;

}  // namespace

DesktopNotifications::DesktopNotifications(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // String-based slots: the signatures must match the signals' D-Bus arguments, (uint, string)
    // and (uint, uint).
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(OnActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(OnClosed(uint, uint)));
}

bool DesktopNotifications::ServiceRegistered() const {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) return false;
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(kService);
    return registered.isValid() && registered.value();
}

void DesktopNotifications::Send(const QString& title, const QString& body,
                                std::function<void(bool)> shown, std::function<void()> chosen) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // The only case where shown runs before Send returns; otherwise it runs when the bus
        // answers.
        shown(false);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    const QString appName = QGuiApplication::applicationDisplayName();
    QVariantMap hints;
    // The desktop-entry hint is sent only when a desktop file name is set.
    if (!QGuiApplication::desktopFileName().isEmpty()) {
        hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
    }
    // Plain text: a hot word is the page's, and a service may read markup in the body.
    QString plainBody = body.toHtmlEscaped();
    // Notify's arguments in order: the app name, replaces id 0 (a new notification), the icon, the
    // summary, the body, the actions as key and label pairs, the hints, and an expiry of -1 (the
    // service's default).
    call << (appName.isEmpty() ? QStringLiteral("Qelvora") : appName) << uint(0)
         << QGuiApplication::desktopFileName() << title << plainBody
         << QStringList{kDefaultAction, QString::fromUtf8("查看")} << hints << int(-1);
    // The watcher is owned by this object and deleted in its handler once it has answered.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kAnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, shown = std::move(shown),
             chosen = std::move(chosen)](QDBusPendingCallWatcher* finished) mutable {
                // On success, the value is the id the service gave the notification; ActionInvoked
                // and NotificationClosed use the same id.
                const QDBusPendingReply<uint> reply = *finished;
                finished->deleteLater();
                if (reply.isError()) {
                    shown(false);
                    return;
                }
                // An id already stored is replaced by the new callback.
                chosen_[reply.value()] = std::move(chosen);
                shown(true);
            });
}

void DesktopNotifications::OnActionInvoked(uint id, const QString& action) {
    auto it = chosen_.find(id);
    // Ids not in the map (for example another program's notifications or ones already closed) and
    // actions other than the default one are ignored.
    if (it == chosen_.end() || action != kDefaultAction) return;
    // A copy, so the callback stays alive even if running it leads to the entry being erased or
    // replaced.
    std::function<void()> chosen = it->second;
    if (chosen) chosen();
}

// The reason is ignored: however the notification was closed, a later action for its id does
// nothing.
void DesktopNotifications::OnClosed(uint id, uint) { chosen_.erase(id); }

}  // namespace qelvora::qt
