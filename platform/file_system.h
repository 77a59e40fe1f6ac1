#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace vantrel {

// Why a folder could not be listed. The walker drops folders refused for the first two reasons.
enum class ListingFailure { PermissionDenied, NotFound, Other };

struct ListingError {
    ListingFailure kind = ListingFailure::Other;
    QString description;
};

// The names read before a failure stay usable: a listing may fail partway.
struct FolderListing {
    QStringList names;
    std::optional<ListingError> error;
};

// What makes two paths one real folder: device and inode here, volume and file index on
// Windows.
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t index = 0;

    auto operator<=>(const FolderIdentity&) const = default;
};

struct FolderInfo {
    std::uint32_t attributes = 0;  // Windows bit meanings, see file_attributes.h
    bool isRoot = false;
    std::optional<FolderIdentity> identity;  // nothing when the system does not tell
};

// What the folder walk and the file listing ask of the file system. Tests derive from the
// native one to inject refusals and attribute values that this machine cannot produce.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // The names of the folder's subfolders (links to folders included), in the system's order.
    virtual FolderListing ListSubfolders(const QString& folder) = 0;

    // The names of the files (not folders) in the folder that match the wildcard pattern,
    // hidden files included. A folder that does not exist has no files and no error; any other
    // failure is the listing's error, and then it names no file.
    virtual FolderListing ListFiles(const QString& folder, const QString& pattern) = 0;

    // Nothing when the path is not a folder that can be opened.
    virtual std::optional<FolderInfo> OpenFolder(const QString& folder) = 0;

    // True when a search for the path, folders included, finds an entry.
    virtual bool EntryExists(const QString& path) = 0;

    // True when the path (with or without a trailing separator) is a link to the folder that
    // holds it or to one of that folder's ancestors: following it only leads back up.
    virtual bool LeadsBackUp(const QString& path) = 0;

    virtual std::optional<std::uint32_t> Attributes(const QString& path) = 0;
};

// The file system of this machine.
class NativeFileSystem : public FileSystem {
  public:
    FolderListing ListSubfolders(const QString& folder) override;
    FolderListing ListFiles(const QString& folder, const QString& pattern) override;
    std::optional<FolderInfo> OpenFolder(const QString& folder) override;
    bool EntryExists(const QString& path) override;
    bool LeadsBackUp(const QString& path) override;
    std::optional<std::uint32_t> Attributes(const QString& path) override;
};

// The file system the program uses: the native one unless a test put another in place.
FileSystem& TheFileSystem();

// Puts a file system in place for as long as it lives.
class FileSystemOverride {
  public:
    explicit FileSystemOverride(FileSystem& fs);
    ~FileSystemOverride();
    FileSystemOverride(const FileSystemOverride&) = delete;
    FileSystemOverride& operator=(const FileSystemOverride&) = delete;

  private:
    FileSystem* previous_;
};

}  // namespace vantrel
