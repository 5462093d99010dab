#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

namespace brimvale {

// Runs `work` on the main thread's event loop. The application object outlives every task
// of a model's pool, which the model itself may not: the work checks its own guard there.
template<class Work>
void postToMainThread(Work work)
{
    // Gone only while the application quits, when nothing is shown any more.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

} // namespace brimvale
