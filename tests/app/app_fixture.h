#pragma once

// What the window tests share: a fresh, shown query window for each test
// with its timer stopped (ticks are fired by hand), message boxes answered
// by a hook that records them, and a check that no window outlives a test.

#include "forms.h"
#include "program.h"

#include "candidate_table.h"
#include "result_sheet/result_sheet.h"
#include "toolkit/built_in_data.h"
#include "toolkit/program.h"
#include "toolkit/qt/testing.h"
#include "toolkit/testing.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace app_test {

inline QString q(std::u16string_view s)
{
    return QString(reinterpret_cast<const QChar *>(s.data()), static_cast<qsizetype>(s.size()));
}

// The list this build compiled, built into the test as into the program and
// installed as the program's start does; the tests take every row and the
// telephone number from it.
inline const candidates::CandidateList &builtInList()
{
    static const bool installed = [] {
        const auto decoded =
            candidates::decodeList(toolkit::builtInData(candidates::kListResourceName));
        if (decoded.fault != candidates::ListFault::None)
            qFatal("the built-in candidate list does not read back: %s",
                   candidates::faultName(decoded.fault).data());
        candidates::installList(decoded.list);
        return true;
    }();
    (void)installed;
    return candidates::installedList();
}

// A row of the list this build was made from (BUILT_IN_LIST), in the sheet's
// order: the program file carries it sealed, so the tests read the CSV.
struct SheetRow {
    QString id;
    QString ticket;
    QString name;
    QString score;
};

inline const std::vector<SheetRow> &sheetRows()
{
    static const std::vector<SheetRow> rows = [] {
        std::ifstream in(BUILT_IN_LIST, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::vector<SheetRow> out;
        const auto text = [](const std::u32string &s) {
            return q(candidates::toUtf16(s));
        };
        for (const auto &r : result_sheet::read(bytes.str()).rows)
            out.push_back({text(r.id), text(r.ticket), text(r.name), text(r.score)});
        return out;
    }();
    return rows;
}

struct Message {
    QString title;
    QString prompt;
    QString id;     // what Text1(0) held while the box was open
    QString ticket; // and Text1(1)
};

class AppFixture {
public:
    AppFixture() { builtInList(); }

    std::vector<Message> messages;
    QStringList changes; // the trace, with "message" where a box opened

    // Loads and shows the query window as the start does, its timer stopped.
    void startProgram(bool traced = false)
    {
        toolkit::testing::restart();
        messages.clear();
        changes.clear();
        toolkit::testing::setApplicationTitle(app::kApplicationTitle);
        toolkit::testing::setMessageBoxHook(
            [this](std::u16string_view title, std::u16string_view prompt) {
                messages.push_back({q(title), q(prompt), q(app::Form1->Text1(0).text()),
                                    q(app::Form1->Text1(1).text())});
                changes << QStringLiteral("message");
            });
        if (traced)
            toolkit::testing::setTraceSink([this](const std::u16string &c) { changes << q(c); });
        app::Form1.get();
        timer()->stop();
        app::Form1->setVisible(true);
    }

    static QTimer *timer() { return toolkit::testing::timerOf(app::Form1->Timer1); }

    static QWidget *widget(const QString &name)
    {
        return toolkit::testing::widgetOf(app::Form1.get())->findChild<QWidget *>(name);
    }

    // Closes what a failed test left open first, then checks that nothing is.
    static void stopProgram()
    {
        while (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        toolkit::testing::setTraceSink({});
        toolkit::testing::setMessageBoxHook({});
        toolkit::testing::restart();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }
};

} // namespace app_test
