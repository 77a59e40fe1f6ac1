#pragma once

#include <QList>
#include <QString>

#include "common/busy_mark.h"
#include "convert/result_summary.h"

class QWidget;

namespace vantrel {

class ProgressDisplay;

// What the conversion run needs of the window. The run reads the rows and the output options
// again for every file, as a user may change them while it waits.
class RunWindow : public BusyMark {
  public:
    virtual int RowCount() const = 0;
    // The text of the row (0 is the first); raises AppError when there is no such row.
    virtual QString RowText(int row) const = 0;

    virtual bool SaveToChosenFolder() const = 0;  // "Save results to this folder:"
    virtual bool SaveBesideSource() const = 0;    // "Save results in folder of original file"
    virtual QString ChosenFolder() const = 0;
    virtual int Quality() const = 0;

    // "Stop Converting" on the start button while a run is under way, "Start Converting" again
    // once it has ended.
    virtual void OfferStop(bool offered) = 0;

    // After a run: marks the rows of the files not converted and of those skipped, each with
    // its reason (rows are found by their text).
    virtual void MarkRows(const QList<FailedFile>& notConverted,
                          const QList<FailedFile>& skipped) = 0;

    virtual ProgressDisplay& Progress() = 0;
    // The owner of the run's message boxes.
    virtual QWidget* MessageOwner() = 0;
};

}  // namespace vantrel
