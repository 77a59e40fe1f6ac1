#pragma once

#include <QString>
#include <exception>
#include <string>

namespace vantrel {

// A failure that travels up to the nearest procedure that reports it. The description is
// what the user reads.
class AppError : public std::exception {
  public:
    explicit AppError(QString description, int number = 0)
        : description_(std::move(description)),
          number_(number),
          what_(description_.toStdString()) {}

    const QString& Description() const { return description_; }
    int Number() const { return number_; }
    const char* what() const noexcept override { return what_.c_str(); }

  private:
    QString description_;
    int number_;
    std::string what_;
};

// Error numbers that callers treat specially.
namespace errnum {
inline constexpr int kTypeMismatch = 13;
inline constexpr int kFileNotFound = 53;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccess = 75;  // the settings store cannot be written
inline constexpr int kPathNotFound = 76;
inline constexpr int kSelectionTooLarge = 20476;
}  // namespace errnum

}  // namespace vantrel
