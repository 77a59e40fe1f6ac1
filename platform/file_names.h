#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

namespace vantrel {

// File names on POSIX are bytes, not always valid UTF-8. Inside the program a name is text in
// which each byte that is not part of valid UTF-8 stands as a lone surrogate, U+DC80 plus the
// byte (U+DC80..U+DCFF), so every name the file system gives reaches a system call again byte
// for byte. Qt's own conversions would turn such bytes into U+FFFD and lose the file.

// The text of a name or path as the system gives it.
QString DecodeFileName(const QByteArray& bytes);

// The bytes of a name or path for a system call; the exact inverse of DecodeFileName.
QByteArray EncodeFileName(const QString& name);

// The local path a file URL names, its percent-encoded bytes kept exactly, in the platform's
// separators; empty when the URL names no local file.
QString LocalFileOfUrl(const QUrl& url);

// The exact path behind a path that Qt made (a file dialog's choice, say), where each name
// that is not UTF-8 reads with U+FFFD: a name is replaced when exactly one entry of its folder
// reads so. Other paths come back unchanged.
QString ExactPathOf(const QString& qtPath);

}  // namespace vantrel
