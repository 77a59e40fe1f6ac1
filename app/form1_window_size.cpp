// The window's size: resizing it, its smallest size, and the size it keeps between runs.
#include <QGuiApplication>
#include <QHeaderView>
#include <QResizeEvent>
#include <QScreen>
#include <QTreeWidget>
#include <algorithm>
#include <optional>

#include "app/form1.h"
#include "app/twips.h"
#include "app/window_place.h"
#include "base/app_error.h"

namespace vantrel {

namespace {

// Enough of the list for its header and a row or two when the screen is smaller than the
// window's layout size.
constexpr int kListMinHeight = 60;

QSize LayoutSize() {
    return {TwipsToPixels(kForm1LayoutWidth), TwipsToPixels(kForm1LayoutHeight)};
}

// A stored length in twips; nothing when the text is no positive whole number.
std::optional<int> StoredPixels(Setting key) {
    try {
        const int twips = ToWholeNumber(ReadSetting(key));
        if (twips > 0) {
            return TwipsToPixels(twips);
        }
    } catch (const AppError&) {
        // a hand-edited value: the layout size stands
    }
    return std::nullopt;
}

}  // namespace

void Form1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (ListView1 == nullptr) {
        return;  // sized while its controls are being made
    }
    const int oldListWidth = ListView1->width();
    anchors_.Apply(event->size() - LayoutSize(), kListMinHeight);
    // The column follows the list's width, so a wider window shows more of each path.
    const int change = ListView1->width() - oldListWidth;
    QHeaderView* header = ListView1->header();
    if (change != 0 && header->count() > 0) {
        header->resizeSection(0, std::max(TwipsToPixels(7000), header->sectionSize(0) + change));
    }
}

void Form1::RestoreSize() {
    const QScreen* screen = this->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    QSize available = LayoutSize();
    if (screen != nullptr) {
        available = screen->availableGeometry().size().shrunkBy(ExpectedFrameMargins(*this));
    }
    const QSize smallest = LayoutSize().boundedTo(available);
    setMinimumSize(smallest);
    const QSize stored(StoredPixels(Setting::Form1Width).value_or(LayoutSize().width()),
                       StoredPixels(Setting::Form1Height).value_or(LayoutSize().height()));
    resize(stored.boundedTo(available).expandedTo(smallest));
}

void Form1::StoreSize() {
    const QSize size = (isMaximized() || isFullScreen()) ? normalGeometry().size() : this->size();
    if (!size.isValid()) {
        return;
    }
    WriteFromEvent("Form_Unload", Setting::Form1Width, QString::number(size.width() * 15));
    WriteFromEvent("Form_Unload", Setting::Form1Height, QString::number(size.height() * 15));
}

}  // namespace vantrel
