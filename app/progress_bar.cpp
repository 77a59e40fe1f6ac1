#include "app/progress_bar.h"

#include <QStyleOptionProgressBar>

#include "base/shortened_text.h"
#include "base/visible_text.h"
#include "convert/wait_progress.h"

namespace vantrel {

ProgressBarWithText::ProgressBarWithText(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
}

void ProgressBarWithText::SetText(const QString& caption) {
    caption_ = caption;
    setAccessibleName(caption);
    update();
}

QString ProgressBarWithText::ShownText() const {
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    return option.text;
}

void ProgressBarWithText::initStyleOption(QStyleOptionProgressBar* option) const {
    QProgressBar::initStyleOption(option);
    const ProgressTextParts parts = SplitProgressText(caption_);
    const QString lead = VisibleText(parts.lead);
    const QString name = VisibleText(parts.name);
    const QString counter = VisibleText(parts.counter);
    const QFontMetrics metrics = fontMetrics();
    const TextWidth widthOf = [&metrics](const QString& s) { return metrics.horizontalAdvance(s); };
    // The label's room, less a character's width on either side so the text never touches
    // the bar's edge.
    const int room = style()->subElementRect(QStyle::SE_ProgressBarLabel, option, this).width() -
                     2 * metrics.averageCharWidth();
    const int nameRoom = room - widthOf(lead) - widthOf(counter);
    option->text = nameRoom >= widthOf(QString(QChar(kEllipsis)))
                       ? lead + ShortenInMiddle(name, nameRoom, widthOf) + counter
                       : ShortenInMiddle(lead + name + counter, room, widthOf);
}

}  // namespace vantrel
