#pragma once

#include <QString>

namespace vantrel {

class Prompts;

// The report's text: description, CR LF, location, "at line ", step, CR CR, the request to
// send a screenshot to the support address.
QString ErrorReportText(const QString& description, const QString& location, int step,
                        const QString& supportAddress);

// Shows the report as a warning box titled "Application Error" and waits until it is closed.
void ShowErrorReport(Prompts& prompts, const QString& location, const QString& description,
                     int step);

// The location text of a main-window procedure, e.g. "in Vantrel2021/08/31.Form1.Form_Load ".
QString Form1Location(const char* procedure);

}  // namespace vantrel
