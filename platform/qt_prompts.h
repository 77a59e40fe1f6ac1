#pragma once

#include "platform/prompts.h"

namespace vantrel {

// The real dialogs.
class QtPrompts final : public Prompts {
  public:
    MessageAnswer Message(QWidget* owner, const QString& title, const QString& text,
                          MessageIcon icon, MessageButtons buttons) override;
    bool MessageWithDetails(QWidget* owner, const QString& title, const QString& text,
                            const QString& details, const QString& action = {}) override;
    ExistingAnswer AskExisting(QWidget* owner, const QString& title, const QString& text) override;
    TextRoom MessageLineRoom(QWidget* owner) override;
    QString InputBox(QWidget* owner, const QString& title, const QString& prompt,
                     const QString& defaultAnswer) override;
    QStringList OpenFiles(QWidget* owner, const QString& title, const QString& filter) override;
    QString BrowseForFolder(QWidget* owner, const QString& caption,
                            const QString& startFolder) override;
    void OpenUrl(const QUrl& url) override;
};

// CR, LF and CRLF each become one line break on screen.
QString DisplayText(const QString& text);

}  // namespace vantrel
