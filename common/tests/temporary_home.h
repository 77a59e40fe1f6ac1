#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

namespace vantrel::testing {

// An empty home folder for the life of the object, with no user-folder file of its own, so
// the desktop is "<home>/Desktop" and the pictures folder "<home>/Pictures", made on request.
class TemporaryHome {
  public:
    TemporaryHome() : home_(qgetenv("HOME")), config_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("HOME", dir_.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", dir_.filePath(".config").toLocal8Bit());
    }
    ~TemporaryHome() {
        qputenv("HOME", home_);
        if (config_.isEmpty()) {
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_CONFIG_HOME", config_);
        }
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    QString path() const { return dir_.path(); }
    QString Make(const QString& name) const {
        QDir(dir_.path()).mkpath(name);
        return dir_.filePath(name);
    }

  private:
    QTemporaryDir dir_;
    QByteArray home_;
    QByteArray config_;
};

}  // namespace vantrel::testing
