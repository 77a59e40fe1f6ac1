#pragma once

#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace vantrel {

class PathReceiver;

// True when the window already open took `paths` (absolute): this copy then has nothing left
// to do. False when there is none, it cannot be reached, or forwarding is off.
bool HandToOpenWindow(const QStringList& paths);

// Makes `window` the one that later copies hand their files to: `add` receives them as the
// command line's files are received, and the window comes to the front. Empty when forwarding
// is off or another window serves.
std::unique_ptr<PathReceiver> ServeOpenWindow(QWidget& window,
                                              std::function<void(const QStringList&)> add);

}  // namespace vantrel
