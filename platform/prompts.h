#pragma once

#include <QString>
#include <QStringList>

#include "base/shortened_text.h"

class QWidget;
class QUrl;

namespace vantrel {

enum class MessageIcon { None, Warning };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// The answer to "a JPEG of that name exists": what to do, and whether for every such file of
// the run.
enum class ExistingChoice { Replace, Skip, KeepBoth };
struct ExistingAnswer {
    ExistingChoice choice = ExistingChoice::Skip;
    bool forEveryFile = false;
};

// Every question the program puts to the user goes through this seam: the real one shows Qt
// dialogs, the scripted one answers from a queue so tests never enter a modal loop.
class Prompts {
  public:
    virtual ~Prompts() = default;

    // Texts may hold CR, LF or CRLF; each is shown as one line break.
    virtual MessageAnswer Message(QWidget* owner, const QString& title, const QString& text,
                                  MessageIcon icon, MessageButtons buttons) = 0;

    // A plain box (OK, no icon) whose lines are shown as they stand, never wrapped, with a
    // scrollable details area below them whose text the user can select and copy (none for
    // empty details). With an action caption the box has that button beside OK; true when
    // the user closed the box with it.
    virtual bool MessageWithDetails(QWidget* owner, const QString& title, const QString& text,
                                    const QString& details, const QString& action = {}) = 0;

    // Replace, Skip (the default button) or Keep both, with "Do this for every file of this
    // run".
    virtual ExistingAnswer AskExisting(QWidget* owner, const QString& title,
                                       const QString& text) = 0;
    // The room one line of that box has on the owner's screen.
    virtual TextRoom MessageLineRoom(QWidget* owner) = 0;

    // Empty text on cancel.
    virtual QString InputBox(QWidget* owner, const QString& title, const QString& prompt,
                             const QString& defaultAnswer) = 0;

    // Multi-select open-file dialog; an empty list on cancel. Names are not required to exist.
    virtual QStringList OpenFiles(QWidget* owner, const QString& title, const QString& filter) = 0;

    // The folder picker; empty text on cancel. A root comes back with its separator.
    virtual QString BrowseForFolder(QWidget* owner, const QString& caption,
                                    const QString& startFolder) = 0;

    // Fire and forget: never waits for the opened program.
    virtual void OpenUrl(const QUrl& url) = 0;
};

}  // namespace vantrel
