#include <QTest>

#include "common/config.h"
#include "common/error_report.h"
#include "common/steps.h"
#include "platform/scripted_prompts.h"

using namespace vantrel;

class TestErrorReport : public QObject {
    Q_OBJECT

  private slots:
    void textByteForByte() {
        QCOMPARE(ErrorReportText("Path not found", Form1Location("PushButton2_Click"), 140,
                                 "help@example.org"),
                 QString("Path not found\r\nin Vantrel2021/08/31.Form1.PushButton2_Click at line "
                         "140\r\rPlease email screenshot of this message to help@example.org"));
        // A description with its own line breaks is kept as it is.
        QVERIFY(
            ErrorReportText("a\r\nb", "in X ", 100, "s").startsWith("a\r\nb\r\nin X at line 100"));
    }

    void failingStepIsReportedAndTheProcedureCarriesOn() {
        ScriptedPrompts prompts;
        ReportingProcedure proc(prompts, Form1Location("Form_Load"));
        QStringList ran;
        proc.Step(100, [&] { throw AppError("Boom"); });
        proc.Step(102, [&] { ran << "102"; });
        if (proc.Test(104, []() -> bool { throw AppError("Bad test"); })) {
            ran << "branch";
        }
        if (!proc.Test(106, [] { return false; })) {
            ran << "else";
        }
        QCOMPARE(ran, QStringList({"102", "branch", "else"}));

        const auto boxes = prompts.Records();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0].title, QString("Application Error"));
        QCOMPARE(boxes[0].icon, MessageIcon::Warning);
        QCOMPARE(boxes[0].buttons, MessageButtons::Ok);
        QCOMPARE(boxes[0].text, ErrorReportText("Boom", "in Vantrel2021/08/31.Form1.Form_Load ",
                                                100, config::kSupportAddress));
        QVERIFY(boxes[1].text.contains("at line 104\r\r"));
    }

    void interceptedErrorEndsTheProcedureWithoutReport() {
        ScriptedPrompts prompts;
        ReportingProcedure proc(prompts, "in X ");
        bool handled = false;
        proc.EndOn(errnum::kSelectionTooLarge, [&] { handled = true; });
        proc.Step(112, [] { throw AppError("too big", errnum::kSelectionTooLarge); });
        bool later = false;
        proc.Step(114, [&] { later = true; });
        QVERIFY(handled);
        QVERIFY(!later);
        QVERIFY(proc.Ended());
        QVERIFY(prompts.Records().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestErrorReport)
#include "test_error_report.moc"
