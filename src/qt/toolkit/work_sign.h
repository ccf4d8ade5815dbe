#pragma once
// WorkSign: the sign that work the user waits for is under way in a window. It appears once
// the work has lasted kWorkSignDelayMs, so that quick work shows none: a busy cursor over the
// window's lists and browser areas, and its text in the browser area's corner
// (BrowserArea::ShowWorkSign). A new text replaces the one shown at once; empty text ends it.

#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

namespace qelvora::qt {

class WorkSign : public QObject {
    Q_OBJECT

public:
    // A child of window, which it finds its lists and browser areas in.
    explicit WorkSign(QWidget* window);

    void Set(const QString& text);
    // Whether the sign shows now (not merely asked for).
    bool Shown() const { return shown_; }

    // The window's sign, made on first use.
    static WorkSign* Of(QWidget* window);

private:
    void Apply(const QString& text);

    QWidget* window_;
    QTimer delay_;
    QString text_;
    bool shown_ = false;
};

}  // namespace qelvora::qt
