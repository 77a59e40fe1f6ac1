#include "platform/private_temp_folder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace vantrel {

QString TemporaryFolder() {
    const QString temp = qEnvironmentVariable("TEMP");
    return temp.isEmpty() ? QDir::tempPath() : temp;
}

namespace {

bool ProcessIsAlive(qint64 pid) {
#ifdef _WIN32
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) {
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    const bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return alive;
#else
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

bool OwnedByMe(const QFileInfo& info) {
#ifdef _WIN32
    Q_UNUSED(info);
    return true;  // the user's own temporary folder
#else
    return info.ownerId() == ::getuid();
#endif
}

}  // namespace

void RemoveAbandonedFolders(const QString& temporaryFolder, std::chrono::seconds minimumAge) {
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-minimumAge.count());
    static const QRegularExpression name(QStringLiteral("^vantrel-(\\d+)-.+$"));
    const qint64 me = QCoreApplication::applicationPid();
    const QDir temp(temporaryFolder);
    for (const QFileInfo& entry :
         temp.entryInfoList({QStringLiteral("vantrel-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto match = name.match(entry.fileName());
        if (!match.hasMatch() || entry.isSymLink() || !OwnedByMe(entry) ||
            entry.lastModified().toUTC() > cutoff) {
            continue;
        }
        const qint64 pid = match.captured(1).toLongLong();
        if (pid != me && !ProcessIsAlive(pid)) {
            QDir(entry.filePath()).removeRecursively();
        }
    }
}

std::optional<PrivateTempFolder> PrivateTempFolder::Create(QString* error, const QString& base) {
    RemoveAbandonedFolders(base);
    // The name is unique and made with the owner-only mode in one step, so no other user can
    // have it ready first.
    auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/vantrel-") +
                                               QString::number(QCoreApplication::applicationPid()) +
                                               QStringLiteral("-XXXXXX"));
    if (!dir->isValid()) {
        if (error != nullptr) {
            *error = dir->errorString();
        }
        return std::nullopt;
    }
    return PrivateTempFolder(std::move(dir));
}

PrivateTempFolder::~PrivateTempFolder() {
    Remove();
}

void PrivateTempFolder::Remove() {
    if (!dir_ || !QFileInfo::exists(dir_->path())) {
        return;
    }
    dir_->remove();
#ifdef _WIN32
    // The handles of a child that has just ended (its error output among them) can outlive it
    // for a moment and keep its files: a second is given for them to go.
    for (int i = 0; i < 20 && QFileInfo::exists(dir_->path()); ++i) {
        QThread::msleep(50);
        QDir(dir_->path()).removeRecursively();
    }
#endif
}

bool MakeOwnerOnlyExecutable(const QString& path, QString* error) {
    QFile file(path);
    const bool done = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    if (!done && error != nullptr) {
        *error = file.errorString();
    }
    return done;
}

}  // namespace vantrel
