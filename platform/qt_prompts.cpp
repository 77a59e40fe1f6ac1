#include "platform/qt_prompts.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>
#include <algorithm>

namespace vantrel {

namespace {

// Multi-select only exists in the toolkit's "existing files" mode, which refuses a name typed
// by hand for a file that is not there. The program asks for no such test: a typed name comes
// back as it stands. Folders still open as the toolkit does it.
class OpenFilesDialog final : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

  protected:
    void accept() override {
        const QStringList files = selectedFiles();
        const auto missing = [](const QString& f) { return !QFileInfo::exists(f); };
        const auto isFolder = [](const QString& f) { return QFileInfo(f).isDir(); };
        if (std::any_of(files.begin(), files.end(), missing) &&
            std::none_of(files.begin(), files.end(), isFolder)) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

}  // namespace

QString DisplayText(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

MessageAnswer QtPrompts::Message(QWidget* owner, const QString& title, const QString& text,
                                 MessageIcon icon, MessageButtons buttons) {
    QMessageBox box(
        icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, title,
        DisplayText(text),
        buttons == MessageButtons::YesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
        owner);
    box.setTextFormat(Qt::PlainText);
    const int answer = box.exec();
    if (buttons == MessageButtons::Ok) {
        return MessageAnswer::Ok;
    }
    return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

QString QtPrompts::InputBox(QWidget* owner, const QString& title, const QString& prompt,
                            const QString& defaultAnswer) {
    bool ok = false;
    const QString answer = QInputDialog::getText(owner, title, DisplayText(prompt),
                                                 QLineEdit::Normal, defaultAnswer, &ok);
    return ok ? answer : QString();
}

QStringList QtPrompts::OpenFiles(QWidget* owner, const QString& title, const QString& filter) {
    OpenFilesDialog dialog(owner, title, QString(), filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    QStringList files;
    for (const QString& f : dialog.selectedFiles()) {
        files << QDir::toNativeSeparators(f);
    }
    return files;
}

QString QtPrompts::BrowseForFolder(QWidget* owner, const QString& caption,
                                   const QString& startFolder) {
    const QString folder = QFileDialog::getExistingDirectory(owner, caption, startFolder);
    return QDir::toNativeSeparators(folder);
}

void QtPrompts::OpenUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

}  // namespace vantrel
