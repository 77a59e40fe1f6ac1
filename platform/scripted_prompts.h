#pragma once

#include <QList>
#include <QQueue>
#include <QVariant>
#include <functional>

#include "platform/prompts.h"

namespace vantrel {

// A Prompts for tests: records every prompt and answers from a script. Without a scripted
// answer a message box gets its first button, and every other prompt is cancelled.
class ScriptedPrompts final : public Prompts {
  public:
    enum class Kind { Message, InputBox, OpenFiles, BrowseForFolder, OpenUrl, AskExisting };

    struct Record {
        Kind kind;
        QString title;
        QString text;  // message text, input prompt, URL
        MessageIcon icon = MessageIcon::None;
        MessageButtons buttons = MessageButtons::Ok;
        QString preset;   // default answer, start folder, filter or a box's action button
        QString details;  // the details area of a message box
    };

    // Answers are taken in order by the prompt of the matching kind.
    void AnswerMessage(MessageAnswer answer) { messages_.enqueue(answer); }
    void AnswerInput(const QString& answer) { inputs_.enqueue(answer); }
    void AnswerFiles(const QStringList& files) { files_.enqueue(files); }
    void AnswerFolder(const QString& folder) { folders_.enqueue(folder); }
    // A box with an action button: true presses it (the default is OK).
    void AnswerAction(bool act) { actions_.enqueue(act); }
    // Without one, "a JPEG of that name exists" gets Skip, for this file only.
    void AnswerExisting(ExistingAnswer answer) { existing_.enqueue(answer); }

    // Runs inside the next message box, as a user could act while it is open.
    void DuringNextMessage(std::function<void()> action) {
        duringMessage_.enqueue(std::move(action));
    }

    // Lines of message boxes are measured in characters; this many fit one.
    void SetMessageLineCharacters(int count) { lineCharacters_ = count; }

    const QList<Record>& Records() const { return records_; }
    QList<Record> RecordsOf(Kind kind) const;
    void Clear() { records_.clear(); }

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

  private:
    // Runs the action queued for this box and gives the scripted or the first answer.
    MessageAnswer Answer(MessageButtons buttons);

    QList<Record> records_;
    int lineCharacters_ = 200;
    QQueue<MessageAnswer> messages_;
    QQueue<QString> inputs_;
    QQueue<QStringList> files_;
    QQueue<QString> folders_;
    QQueue<bool> actions_;
    QQueue<ExistingAnswer> existing_;
    QQueue<std::function<void()>> duringMessage_;
};

}  // namespace vantrel
