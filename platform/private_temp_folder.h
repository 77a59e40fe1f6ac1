#pragma once

#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <optional>

namespace vantrel {

// The user's temporary folder: "TEMP" when set, otherwise the platform's.
QString TemporaryFolder();

// A fresh folder inside the temporary folder that only this user can enter (mode 0700 where
// the platform has modes). Nobody else can place or swap a file in it, and two copies of the
// program never share one. Removed with everything in it when the object goes. Its name
// carries the process id, so folders left by a program that ended mid-run (closing the window
// ends it at once) are found and removed by the next one.
class PrivateTempFolder {
  public:
    // Empty with a reason in `error` when the folder cannot be made. `base` is the folder it is
    // made in, the temporary folder unless given.
    static std::optional<PrivateTempFolder> Create(QString* error = nullptr,
                                                   const QString& base = TemporaryFolder());

    PrivateTempFolder(PrivateTempFolder&&) = default;
    PrivateTempFolder& operator=(PrivateTempFolder&&) = default;
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;
    ~PrivateTempFolder();

    QString Path() const { return dir_->path(); }
    QString FilePath(const QString& name) const { return dir_->filePath(name); }
    // Removes the folder and what is left in it.
    void Remove();

  private:
    explicit PrivateTempFolder(std::unique_ptr<QTemporaryDir> dir) : dir_(std::move(dir)) {}
    std::unique_ptr<QTemporaryDir> dir_;
};

// Removes the folders that ended programs of this user left in `temporaryFolder`, once they
// are older than `minimumAge`: a converter started just before its program ended may still be
// on its way to running the copy there.
void RemoveAbandonedFolders(const QString& temporaryFolder,
                            std::chrono::seconds minimumAge = std::chrono::minutes(10));

// Lets only the owner read, write and run the file. False when the file system refuses, with
// the system's reason in `error`.
bool MakeOwnerOnlyExecutable(const QString& path, QString* error = nullptr);

}  // namespace vantrel
