#pragma once

#include <QString>

class QQuickWindow;

namespace brimvale {

// Waits until the window has drawn a frame (up to `timeoutMs`), then saves a grab of it as
// a PNG. Returns whether the file was written.
bool captureWindow(QQuickWindow &window, const QString &path, int timeoutMs = 5000);

} // namespace brimvale
