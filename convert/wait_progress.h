#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace vantrel {

// Window modes of a started child: 0 hidden ... 6 minimised without focus.
inline constexpr int kWindowHidden = 0;
inline constexpr int kWindowMinimisedNoFocus = 6;

// A missing mode, or one outside 0..6, becomes 6.
int SettleWindowMode(std::optional<int> mode);

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, 0.5 -> 0).
int RoundHalfEven(double value);

// The bar's share of files started: row / rowCount * 100, rounded as the bar needs.
int ProgressValue(int row, int rowCount);

// Wait cycles before the bar shows a counter (about five seconds), and between two creeps.
inline constexpr int kTicksBeforeCounter = 50;
inline constexpr int kTicksPerCreep = 150;

// The bar's text while a file is converted: "Processing: " and the file's name.
QString ProcessingText(const QString& fileName);

// The bar's text during a long wait: caption, ", " when the caption is not empty,
// "Please wait.. " and the count of cycles past the first 50.
QString WaitText(const QString& caption, int tick);

// A bar text cut where a display that lacks room may shorten it: the words before the file
// name ("Processing: "), the name, and the counter after it (", Please wait.. 12"). Joined
// again they give the text; a text of another kind is all name.
struct ProgressTextParts {
    QString lead;
    QString name;
    QString counter;
};
ProgressTextParts SplitProgressText(const QString& text);

// The bar's new value at this tick, if it moves now: it creeps a tenth of one file's share
// every 150 cycles and stops one such step short of the next file's start.
std::optional<int> CreepValue(int tick, int startValue, int fileCount);

class ProgressDisplay;

// The display during one file's wait: from the 50th cycle on its text shows the counter and its
// value creeps towards the next file's share.
class WaitProgress {
  public:
    // caption and startValue: the display's text and value when the file started.
    WaitProgress(ProgressDisplay& display, QString caption, int startValue, int fileCount);

    // One wait cycle.
    void Tick(int cycle);
    // The tick for WaitForChild.
    std::function<void(int)> Ticks();
    // After the wait: the caption is back ("Progress Bar" for an empty one).
    void Finish();

  private:
    ProgressDisplay& display_;
    QString caption_;
    int startValue_;
    int fileCount_;
};

}  // namespace vantrel
