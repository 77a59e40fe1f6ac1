// Event procedures that bring files to the list; the routes live in intake/.
#include "app/form1.h"
#include "intake/add_all_in_folder.h"
#include "intake/add_files.h"
#include "intake/drop_intake.h"
#include "intake/sample_loader.h"

namespace vantrel {

void Form1::PushButton1_Click() {
    AddChosenFiles(ListView1, prompts(), this);
}

void Form1::PushButton4_Click() {
    AddAllInFolder(ListView1, prompts(), this, *this);
}

void Form1::PushButton7_Click() {
    AddSampleFiles(ListView1, prompts(), this, programFolder());
}

void Form1::ListView1_OLEDragOver(const QMimeData* dropped, Qt::DropAction& effect) {
    if (!OffersDroppedFiles(dropped)) {
        effect = Qt::IgnoreAction;
    }
}

void Form1::ListView1_OLEDragDrop(const QMimeData* dropped) {
    AddDroppedFiles(ListView1, dropped, prompts());
}

void Form1::AddStartPaths(const QStringList& paths) {
    AddDroppedPaths(ListView1, paths, prompts());
}

}  // namespace vantrel
