#include "platform/machine_capacity.h"

#include <QThread>
#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QFile>
#endif

namespace vantrel {

int ProcessorCores() {
    // Counts the cores this process may use, not every core of the machine.
    return std::max(1, QThread::idealThreadCount());
}

std::optional<qint64> AvailableMemoryBytes() {
#ifdef Q_OS_WIN
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (GlobalMemoryStatusEx(&status) == 0) {
        return std::nullopt;
    }
    return static_cast<qint64>(status.ullAvailPhys);
#else
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return std::nullopt;
    }
    // "MemAvailable:   20893112 kB"
    while (!meminfo.atEnd()) {
        const QByteArray line = meminfo.readLine();
        if (line.startsWith("MemAvailable:")) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            bool ok = false;
            const qint64 kib = fields.size() >= 2 ? fields[1].toLongLong(&ok) : 0;
            if (ok && kib >= 0) {
                return kib * 1024;
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
#endif
}

}  // namespace vantrel
