#include "platform/scripted_prompts.h"

#include <QUrl>

namespace vantrel {

QList<ScriptedPrompts::Record> ScriptedPrompts::RecordsOf(Kind kind) const {
    QList<Record> out;
    for (const Record& r : records_) {
        if (r.kind == kind) {
            out << r;
        }
    }
    return out;
}

MessageAnswer ScriptedPrompts::Message(QWidget* /*owner*/, const QString& title,
                                       const QString& text, MessageIcon icon,
                                       MessageButtons buttons) {
    records_ << Record{Kind::Message, title, text, icon, buttons, {}, {}};
    return Answer(buttons);
}

bool ScriptedPrompts::MessageWithDetails(QWidget* /*owner*/, const QString& title,
                                         const QString& text, const QString& details,
                                         const QString& action) {
    records_ << Record{Kind::Message,      title,  text,   MessageIcon::None,
                       MessageButtons::Ok, action, details};
    Answer(MessageButtons::Ok);
    return !action.isEmpty() && !actions_.isEmpty() && actions_.dequeue();
}

ExistingAnswer ScriptedPrompts::AskExisting(QWidget* /*owner*/, const QString& title,
                                            const QString& text) {
    records_ << Record{Kind::AskExisting,  title, text, MessageIcon::None,
                       MessageButtons::Ok, {},    {}};
    if (!duringMessage_.isEmpty()) {
        duringMessage_.dequeue()();
    }
    return existing_.isEmpty() ? ExistingAnswer{} : existing_.dequeue();
}

MessageAnswer ScriptedPrompts::Answer(MessageButtons buttons) {
    if (!duringMessage_.isEmpty()) {
        duringMessage_.dequeue()();
    }
    if (!messages_.isEmpty()) {
        return messages_.dequeue();
    }
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

TextRoom ScriptedPrompts::MessageLineRoom(QWidget* /*owner*/) {
    return {lineCharacters_, [](const QString& s) { return static_cast<int>(s.size()); }};
}

QString ScriptedPrompts::InputBox(QWidget* /*owner*/, const QString& title, const QString& prompt,
                                  const QString& defaultAnswer) {
    records_ << Record{Kind::InputBox,     title,         prompt, MessageIcon::None,
                       MessageButtons::Ok, defaultAnswer, {}};
    return inputs_.isEmpty() ? QString() : inputs_.dequeue();
}

QStringList ScriptedPrompts::OpenFiles(QWidget* /*owner*/, const QString& title,
                                       const QString& filter) {
    records_ << Record{Kind::OpenFiles,    title,  {}, MessageIcon::None,
                       MessageButtons::Ok, filter, {}};
    return files_.isEmpty() ? QStringList() : files_.dequeue();
}

QString ScriptedPrompts::BrowseForFolder(QWidget* /*owner*/, const QString& caption,
                                         const QString& startFolder) {
    records_ << Record{Kind::BrowseForFolder, caption,     {}, MessageIcon::None,
                       MessageButtons::Ok,    startFolder, {}};
    return folders_.isEmpty() ? QString() : folders_.dequeue();
}

void ScriptedPrompts::OpenUrl(const QUrl& url) {
    records_ << Record{
        Kind::OpenUrl, {}, url.toString(), MessageIcon::None, MessageButtons::Ok, {}, {}};
}

}  // namespace vantrel
