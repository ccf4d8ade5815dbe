#include "qt/toolkit/run_when_idle.h"

#include <QAbstractEventDispatcher>
#include <QObject>
#include <QTimer>
#include <utility>

namespace qelvora::qt {

void RunWhenIdle(QObject* context, std::function<void()> work) {
    // aboutToBlock comes in the middle of the loop's turn; the work waits for the next one.
    QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, context,
        [context, work = std::move(work)]() mutable {
            QTimer::singleShot(0, context, std::move(work));
        },
        Qt::SingleShotConnection);
}

}  // namespace qelvora::qt
