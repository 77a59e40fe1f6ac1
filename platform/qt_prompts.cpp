#include "platform/qt_prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/file_names.h"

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

// The font of a box's lines, which is also what they are measured in.
QFont LineFont() {
    return QApplication::font("QLabel");
}

QRect ScreenOf(const QWidget* owner) {
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// Room left beside a line for the box's margins and frame; and the widest line worth reading.
constexpr int kBoxFrame = 80;
constexpr int kWidestLine = 900;
constexpr int kNarrowestLine = 200;
constexpr int kDetailLines = 8;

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

bool QtPrompts::MessageWithDetails(QWidget* owner, const QString& title, const QString& text,
                                   const QString& details, const QString& action) {
    QDialog box(owner);
    box.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&box);
    auto* lines = new QLabel(DisplayText(text), &box);
    lines->setObjectName(QStringLiteral("lines"));
    lines->setTextFormat(Qt::PlainText);
    lines->setWordWrap(false);
    lines->setFont(LineFont());
    layout->addWidget(lines);

    if (!details.isEmpty()) {
        auto* area = new QPlainTextEdit(&box);
        area->setObjectName(QStringLiteral("details"));
        area->setAccessibleName(QStringLiteral("Details"));
        area->setPlainText(details);
        area->setReadOnly(true);
        area->setLineWrapMode(QPlainTextEdit::NoWrap);
        area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        const QMargins frame = area->contentsMargins();
        area->setMinimumHeight(area->fontMetrics().lineSpacing() * kDetailLines + frame.top() +
                               frame.bottom() +
                               2 * static_cast<int>(area->document()->documentMargin()));
        area->setMinimumWidth(std::max(lines->sizeHint().width(), kNarrowestLine));
        layout->addWidget(area);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    bool acted = false;
    if (!action.isEmpty()) {
        QPushButton* extra = buttons->addButton(action, QDialogButtonBox::ActionRole);
        extra->setObjectName(QStringLiteral("action"));
        QObject::connect(extra, &QPushButton::clicked, &box, [&] {
            acted = true;
            box.accept();
        });
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    box.setMaximumWidth(ScreenOf(owner).width());
    box.exec();
    return acted;
}

ExistingAnswer QtPrompts::AskExisting(QWidget* owner, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, DisplayText(text), QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    QPushButton* replace = box.addButton(QStringLiteral("Replace"), QMessageBox::AcceptRole);
    QPushButton* skip = box.addButton(QStringLiteral("Skip"), QMessageBox::RejectRole);
    QPushButton* both = box.addButton(QStringLiteral("Keep both"), QMessageBox::AcceptRole);
    box.setDefaultButton(skip);
    box.setEscapeButton(skip);
    auto* forEvery = new QCheckBox(QStringLiteral("Do this for every file of this run"), &box);
    box.setCheckBox(forEvery);
    box.exec();
    ExistingAnswer answer;
    answer.forEveryFile = forEvery->isChecked();
    if (box.clickedButton() == replace) {
        answer.choice = ExistingChoice::Replace;
    } else if (box.clickedButton() == both) {
        answer.choice = ExistingChoice::KeepBoth;
    }
    return answer;
}

TextRoom QtPrompts::MessageLineRoom(QWidget* owner) {
    const int width = std::clamp(ScreenOf(owner).width() - kBoxFrame, kNarrowestLine, kWidestLine);
    const QFontMetrics metrics(LineFont());
    return {width, [metrics](const QString& s) { return metrics.horizontalAdvance(s); }};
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
        files << QDir::toNativeSeparators(ExactPathOf(f));
    }
    return files;
}

QString QtPrompts::BrowseForFolder(QWidget* owner, const QString& caption,
                                   const QString& startFolder) {
    const QString folder = QFileDialog::getExistingDirectory(owner, caption, startFolder);
    return QDir::toNativeSeparators(ExactPathOf(folder));
}

void QtPrompts::OpenUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

}  // namespace vantrel
