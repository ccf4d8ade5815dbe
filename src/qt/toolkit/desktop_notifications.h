#pragma once
// DesktopNotifications: notifications through the desktop's notification service
// (org.freedesktop.Notifications on the session bus), each with a default action that tells
// the program it was chosen. Window thread only; nothing here waits for the service: its
// answers arrive as the bus delivers them.

#include <QObject>
#include <QString>
#include <functional>
#include <map>

namespace qelvora::qt {

class DesktopNotifications : public QObject {
    Q_OBJECT

public:
    explicit DesktopNotifications(QObject* parent = nullptr);

    // Whether the session bus has a notification service now. Asks the bus itself, which
    // answers at once, never the service.
    bool ServiceRegistered() const;
    // Hands the notification to the service. shown learns whether the service took it (false
    // at once without a bus); chosen runs when the user takes its default action.
    void Send(const QString& title, const QString& body, std::function<void(bool)> shown,
              std::function<void()> chosen);

private slots:
    void OnActionInvoked(uint id, const QString& action);
    void OnClosed(uint id, uint reason);

private:
    std::map<uint, std::function<void()>> chosen_;
};

}  // namespace qelvora::qt
