// The query window on real Qt widgets, headless: what is Qt's own. Its
// layout, fonts, palette and icon, the centring on the offscreen screen's
// pixels, rows whose texts test the widgets (GBK-only names), what only
// pasting brings in, what a screen reader can do, the real QMessageBox's
// font, and many query cycles under the sanitizer. The behaviour itself is
// the behaviour suite's, on every backend.

#include "app_fixture.h"

#include "query_window_design.h"

#include "toolkit/twips.h"

#include <QtGui/QAccessible>
#include <QtGui/QClipboard>
#include <QtGui/QFontInfo>
#include <QtGui/QKeySequence>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iconv.h>

using namespace app;
using namespace app_test;

namespace {

// A confirmed match leads from Entry to Result, and Command1 leads back; a miss stays in Entry.
enum class State { Entry, Result };

// Object names as findChild looks them up; a control of an array carries its index in brackets.
// Command3 is in neither list, since it shows in the entry state only.
const QStringList kAlwaysShown = {
    QStringLiteral("Text1(0)"), QStringLiteral("Text1(1)"), QStringLiteral("Label1"),
    QStringLiteral("Label2"),   QStringLiteral("Label5"),   QStringLiteral("Label6"),
    QStringLiteral("Label7"),   QStringLiteral("Label8"),   QStringLiteral("Command4")};
const QStringList kResultOnly = {QStringLiteral("Text1(2)"), QStringLiteral("Text1(3)"),
                                 QStringLiteral("Label3"),   QStringLiteral("Label4"),
                                 QStringLiteral("Command1"), QStringLiteral("Command2")};

// A row of the built-in list, 1-based. An office's list may be short, so a
// row past its end stands for its last row.
struct Candidate {
    // In a list of 300 rows, Candidate{1234} is row 300. The number wanted must be at least 1: 0
    // would become a huge index in sheet(), where at() throws.
    explicit Candidate(int wanted)
        : row(std::min(wanted, int{candidates::RecordCount()}))
    {
    }
    int row;
    QString id() const { return sheet().id; }
    QString ticket() const { return sheet().ticket; }
    QString name() const { return sheet().name; }
    QString score() const { return sheet().score; }

private:
    // Counts rows in the sheet's order, not in the tag order of the sealed list.
    const SheetRow &sheet() const { return sheetRows().at(static_cast<std::size_t>(row - 1)); }
};

// The first row whose column text satisfies the test, or 0 when the list has
// none.
template <class Pred> int firstRow(QString SheetRow::*column, Pred pred)
{
    // Answers are 1-based to suit Candidate, which leaves 0 free to mean that no row was found.
    for (std::size_t i = 0; i < sheetRows().size(); ++i)
        if (pred(sheetRows()[i].*column))
            return static_cast<int>(i) + 1;
    return 0;
}

// Index 0 is the ID number, 1 the ticket number, 2 the name and 3 the score. The cast is
// unchecked, so Text1 must stay a line edit.
QLineEdit *box(int index)
{
    return static_cast<QLineEdit *>(toolkit::testing::widgetOf(Form1->Text1(index)));
}

// Null when no widget has the name; the cast itself checks nothing.
QPushButton *button(const QString &name)
{
    return static_cast<QPushButton *>(AppFixture::widget(name));
}

// True when iconv can convert the whole text; it returns -1 at the first character that GB2312
// lacks. It would also do so if the output ran out of room, but a name has at most 30 code units
// and GB2312 takes at most two bytes for each, so 64 are enough.
bool inGb2312(const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    iconv_t cd = iconv_open("GB2312", "UTF-8");
    char out[64];
    char *in = utf8.data(), *o = out;
    std::size_t inLeft = static_cast<std::size_t>(utf8.size()), outLeft = sizeof out;
    const bool ok = iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    return ok;
}

// Goes through the clipboard and the paste shortcut, not setText, so the text passes through the
// line edit's own handling of pasted input.
void paste(QWidget *target, const QString &text)
{
    QApplication::clipboard()->setText(text);
    QTest::keySequence(target, QKeySequence::Paste);
}

// Sends one key click per character to each box, which adds to what the box already holds, so both
// should be empty before.
void typeIn(const QString &id, const QString &ticket)
{
    QTest::keyClicks(box(0), id);
    QTest::keyClicks(box(1), ticket);
}

// The click is delivered synchronously: when this returns, the whole query is over, any message
// box included, and a test can check the outcome at once.
void clickConfirm()
{
    QTest::mouseClick(button(QStringLiteral("Command3")), Qt::LeftButton);
}

} // namespace

class QueryWindowTest : public QObject, public AppFixture {
    Q_OBJECT

    void verifyState(State state)
    {
        // A failing check returns from this function only. The test is marked as failed, but its
        // caller goes on with the next line.
        for (const QString &name : kAlwaysShown)
            QVERIFY2(widget(name)->isVisible(), qPrintable(name));
        for (const QString &name : kResultOnly)
            QVERIFY2(widget(name)->isVisible() == (state == State::Result), qPrintable(name));
        // Command3 covers 2880 to 3495 twips from the top and the score box starts at 3120, so the
        // two must not show together.
        QVERIFY(widget(QStringLiteral("Command3"))->isVisible() == (state == State::Entry));
        QVERIFY(box(0)->isEnabled() && box(1)->isEnabled());
        QVERIFY(!box(0)->isReadOnly() && !box(1)->isReadOnly());
        // After a match the name and score boxes are filled but disabled; in the entry state they
        // must be empty, so that no earlier candidate's result lingers.
        if (state == State::Result) {
            QVERIFY(!box(2)->isEnabled());
            QVERIFY(!box(3)->isEnabled());
        } else {
            QVERIFY(box(2)->text().isEmpty());
            QVERIFY(box(3)->text().isEmpty());
        }
    }

private slots:
    void init() { startProgram(); }
    void cleanup()
    {
        // The window goes before the list is exchanged, so no open window works on a list that is
        // being replaced.
        stopProgram();
        // A test that installed a list of its own gives the built-in one back.
        const auto decoded =
            candidates::decodeList(toolkit::builtInData(candidates::kListResourceName));
        candidates::installList(decoded.list);
    }

    // A derivation that finds too little memory: the one message of its
    // own, and the typed numbers stay, in the entry state. Shown with the
    // address space limited below a list's cost while confirm is clicked;
    // AddressSanitizer reserves more than any such limit.
    void aQueryWithoutMemoryKeepsTheNumbers()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer reserves more address space than the limit leaves");
#else
        // The window of init is closed first, so that the one under test starts with the list
        // installed below.
        stopProgram();
        const SheetRow &row = sheetRows().front();
        const auto u16 = [](const QString &t) {
            return t.toStdU16String();
        };
        // Static because the installed list reads its rows from these bytes, and it stays
        // installed until cleanup, after this function has returned. One pass keeps the derivation
        // short, while the memory is the most that encodeList accepts, 256 MiB.
        static const std::vector<std::uint8_t> bytes = candidates::encodeList(
            std::vector<candidates::ListRow>{
                {u16(row.ticket), u16(row.id), u16(row.name), u16(row.score)}},
            u"1-2", {1, candidates::kMostCost.memoryKiB});
        candidates::installList(candidates::decodeList(bytes).list);
        startProgram();
        typeIn(row.id, row.ticket);

        rlimit before{};
        QCOMPARE(getrlimit(RLIMIT_AS, &before), 0);
        std::ifstream statm("/proc/self/statm");
        std::size_t pages = 0;
        // The first number in statm is the size of the process's address space in pages, the
        // quantity that RLIMIT_AS limits.
        statm >> pages;
        rlimit tight = before;
        // Leaves 32 MiB above the present size: room for the click and the message, but far below
        // the 256 MiB of the derivation. Only the soft limit is lowered, so the process may raise
        // it again.
        tight.rlim_cur =
            pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + (std::size_t{32} << 20);
        QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
        clickConfirm();
        // Lifted before any check of the outcome: a failed check returns from the test, and the
        // limit would stay on for those that follow.
        QCOMPARE(setrlimit(RLIMIT_AS, &before), 0);

        QCOMPARE(messages.size(), std::size_t{1});
        QCOMPARE(messages[0].prompt, q(kOutOfMemoryMessage));
        verifyState(State::Entry);
        QCOMPARE(box(0)->text(), row.id);
        QCOMPARE(box(1)->text(), row.ticket);
        // With the memory back, the same numbers find the row.
        clickConfirm();
        verifyState(State::Result);
        QCOMPARE(box(2)->text(), row.name);
#endif
    }

    void windowIsAsDesigned()
    {
        QWidget *w = toolkit::testing::widgetOf(Form1.get());
        QCOMPARE(w->windowTitle(),
                 QStringLiteral("2020年禾县公开招聘中小学幼儿园教师笔试成绩查询软件"));
        // size() leaves out the frame: 9090 by 5025 twips are 606 by 335 pixels at 15 twips a
        // pixel. Form1's own 9180 by 5505 include the frame.
        QCOMPARE(w->size(), QSize(toolkit::pixelsFromTwips(9090), toolkit::pixelsFromTwips(5025)));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        const Qt::WindowFlags flags = w->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(!(flags & Qt::FramelessWindowHint));
        const QIcon icon = w->windowIcon();
        QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(48, 48)});
        // Both images are brought to one format before they are compared. Premultiplied, a fully
        // transparent pixel is all zeros, so a colour hidden under it cannot make them differ.
        const QImage image =
            icon.pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage desktopIcon = QImage(QStringLiteral(DESKTOP_ICON_48))
                                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Tells an icon file that could not be loaded from one with other pixels.
        QVERIFY(!desktopIcon.isNull());
        QCOMPARE(image, desktopIcon);
        QFontInfo font(w->font());
        QCOMPARE(font.family(), QStringLiteral("AR PL UMing CN"));
        QCOMPARE(font.pixelSize(), 24);
    }

    void controlsAreAsDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("shown");
        const QString song = QStringLiteral("AR PL UMing CN");
        const QString hei = QStringLiteral("WenQuanYi Zen Hei");
        // The values must be streamed in the order of the columns above; a mismatch of types shows
        // only when the test runs.
        auto row = [](const char *name, const char16_t *caption, QRect twips, const QString &family,
                      int px, bool bold, bool red, bool shown = true) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf16(caption) << twips
                                << family << px << bold << red << shown;
        };
        row("Label5", u"2020年禾县公开招聘中小学幼儿园教师笔试成绩", {1200, 360, 6975, 495}, hei,
            20, true, true);
        row("Label1", u"身份证号：", {1560, 1320, 1815, 495}, song, 24, false, false);
        row("Text1(0)", u"", {3480, 1320, 3615, 495}, song, 24, false, false);
        row("Label6", u"*", {7200, 1320, 735, 375}, hei, 24, true, true);
        row("Label2", u"准考证号：", {1560, 1920, 1815, 495}, song, 24, false, false);
        row("Text1(1)", u"", {3480, 1920, 3615, 495}, song, 24, false, false);
        row("Label7", u"*", {7200, 1920, 735, 375}, hei, 24, true, true);
        // The final false marks a control that stays hidden until a match; where it is left out,
        // the control shows from the start.
        row("Label3", u"姓    名：", {1560, 2520, 1815, 495}, song, 24, false, false, false);
        row("Text1(2)", u"", {3480, 2520, 3615, 495}, song, 24, false, false, false);
        row("Command3", u"确    定", {2760, 2880, 3255, 615}, song, 24, false, false);
        row("Label4", u"成    绩：", {1560, 3120, 1815, 495}, song, 24, false, false, false);
        row("Text1(3)", u"", {3480, 3120, 3615, 495}, song, 24, false, false, false);
        row("Command1", u"继续查询", {1680, 3960, 2295, 615}, song, 24, false, false, false);
        row("Command2", u"退    出", {5040, 3960, 2295, 615}, song, 24, false, false, false);
        row("Label8", u"禾县人社局办公室制", {6360, 4680, 2655, 375}, song, 19, false, false);
        row("Command4", u"软件使用说明", {8760, 1560, 375, 1575}, song, 16, false, false);
    }
    void controlsAreAsDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, twips);
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QFETCH(bool, red);
        QFETCH(bool, shown);

        QWidget *w = widget(name);
        QVERIFY2(w, qPrintable(name));
        const auto px = [](int t) {
            return toolkit::pixelsFromTwips(static_cast<toolkit::Twips>(t));
        };
        // Label1's {1560, 1320, 1815, 495} must come out as 104, 88, 121 and 33 pixels. The place
        // is relative to the window's inside, without its frame.
        QCOMPARE(w->geometry(),
                 QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
        // What the design says shows at start, which the start-up benchmarks
        // draw, is what the load steps leave shown.
        QCOMPARE(w->isVisible(), shown);
        // Looks the control up in the design table by name, so one missing from kControls fails as
        // well as one with the wrong flag.
        const auto designed =
            std::find_if(std::begin(form1::kControls), std::end(form1::kControls),
                         [&](const form1::Control &c) { return q(c.design->name) == name; });
        QVERIFY(designed != std::end(form1::kControls));
        QCOMPARE(designed->shownAtStart, shown);
        const QFontInfo font(w->font());
        QCOMPARE(font.family(), family);
        QCOMPARE(font.pixelSize(), pixelSize);
        QCOMPARE(font.bold(), bold);
        QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
        // The colour is read from the WindowText role for every kind of control, line edits and
        // buttons included. Those not marked red need only differ from pure red.
        const QColor text = w->palette().color(QPalette::WindowText);
        QCOMPARE(text == QColor(255, 0, 0), red);

        // The kind is told by cast: what is neither a label nor a line edit must be a push button,
        // or the check in the last branch fails.
        if (auto *label = qobject_cast<QLabel *>(w)) {
            QCOMPARE(label->text(), caption);
            QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
            QVERIFY(label->autoFillBackground());
            QVERIFY(label->wordWrap());
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            QCOMPARE(edit->text(), caption);
            // 32767 is QLineEdit's default limit. Left at that, the box would cut the megabyte
            // that the miss test pastes.
            QVERIFY(edit->maxLength() > 32767);
            QVERIFY(edit->hasFrame());
            QCOMPARE(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        } else {
            auto *push = qobject_cast<QPushButton *>(w);
            QVERIFY(push);
            QCOMPARE(push->text(), caption);
            QVERIFY(!push->isDefault() && !push->autoDefault());
            // An ampersand in a caption would give the button a shortcut.
            QVERIFY(push->shortcut().isEmpty());
        }
    }

    void startsCentredInTheEntryStateWithFocusInTheIdBox()
    {
        // The window's middle lies at 9810 + 4590 = 14400 and 5347.5 + 2752.5 = 8100 twips, which
        // is 960 by 540 pixels: the centre of a screen of 1920 by 1080.
        QCOMPARE(Form1->width(), 9180.0f);
        QCOMPARE(Form1->height(), 5505.0f);
        QCOMPARE(Form1->left(), 9810.0f);
        QCOMPARE(Form1->top(), 5347.5f);
        // The half twip lands on the nearest pixel.
        QCOMPARE(toolkit::testing::widgetOf(Form1.get())->geometry().topLeft(),
                 QPoint(654 + 3, 357 + 29));
        verifyState(State::Entry);
        for (int i = 0; i < 4; ++i)
            QVERIFY(box(i)->text().isEmpty());
        // Activation can arrive later than showing, and focusWidget() has nothing to give until
        // the window is active.
        QVERIFY(QTest::qWaitForWindowActive(toolkit::testing::widgetOf(Form1.get())));
        QCOMPARE(QApplication::focusWidget(), box(0));
    }

    void matchShowsNameAndScoreInDisabledBoxes_data()
    {
        // The rows are searched for at run time, because their places depend on the list the build
        // was made from.
        QTest::addColumn<int>("row");
        QTest::newRow("GBK-only name")
            << firstRow(&SheetRow::name, [](const QString &t) { return !inGb2312(t); });
        QTest::newRow("absent") << firstRow(
            &SheetRow::score, [](const QString &t) { return t == QStringLiteral("0(缺考)"); });
        QTest::newRow("former soldier") << firstRow(&SheetRow::score, [](const QString &t) {
            return t.endsWith(QStringLiteral("(退役士兵加10分)"));
        });
    }
    void matchShowsNameAndScoreInDisabledBoxes()
    {
        QFETCH(int, row);
        // 0 is firstRow's answer for no such row, and it must not reach Candidate, which counts
        // from 1.
        if (row == 0)
            QSKIP("the built-in list has no such row");
        const Candidate c{row};
        typeIn(c.id(), c.ticket());
        clickConfirm();
        QVERIFY(messages.empty());
        verifyState(State::Result);
        // The expected texts come from the CSV and the shown ones from the sealed list, so this
        // compares the two from end to end.
        QCOMPARE(box(2)->text(), c.name());
        QCOMPARE(box(3)->text(), c.score());
        QCOMPARE(box(0)->text(), c.id());
        QCOMPARE(box(1)->text(), c.ticket());
        QVERIFY(box(2)->focusPolicy() == Qt::NoFocus || !box(2)->isEnabled());
    }

    // What a user can only paste, the program takes as it stands: a miss
    // shows the one message while the text is still there, then empties both
    // inputs and stays in the entry state. (Typed misses are the behaviour
    // suite's, on every backend.)
    void missShowsTheMessageThenEmptiesBothInputs_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("ticket");
        const Candidate a{1};
        // 1 << 20 is 1,048,576 characters in each box.
        QTest::newRow("a megabyte") << QString(1 << 20, u'1') << QString(1 << 20, u'2');
        // Row 1's own numbers with a NUL after the ninth character. They must miss, which they
        // would not if the NUL were dropped on the way.
        QTest::newRow("NUL inside") << a.id().left(9) + QChar(0) + a.id().mid(9) << a.ticket();
        // Half a surrogate pair before the ID number and the other half after the ticket number:
        // neither box holds valid UTF-16, yet the text must be kept unit for unit.
        QTest::newRow("lone surrogates")
            << QString(QChar(0xD800)) + a.id() << a.ticket() + QChar(0xDC00);
        // The mark is invisible, so the number looks right on the screen and still has to miss.
        QTest::newRow("right-to-left mark") << QChar(0x200F) + a.id() << a.ticket();
        QTest::newRow("emoji") << QStringLiteral("😀") << QStringLiteral("🎓🎓");
    }
    void missShowsTheMessageThenEmptiesBothInputs()
    {
        QFETCH(QString, id);
        QFETCH(QString, ticket);
        paste(box(0), id);
        paste(box(1), ticket);
        // Makes sure first that the boxes hold the pasted text unchanged; otherwise the miss could
        // come from text altered by pasting.
        QCOMPARE(box(0)->text(), id);
        QCOMPARE(box(1)->text(), ticket);
        clickConfirm();
        QCOMPARE(messages.size(), std::size_t{1});
        QCOMPARE(messages[0].title, QStringLiteral("成绩查询"));
        QCOMPARE(messages[0].prompt, QStringLiteral("身份证号或准考证号错误，请重新输入！"));
        // Recorded by the hook while the message was open, so the boxes cannot have been emptied
        // before it.
        QCOMPARE(messages[0].id, id);
        QCOMPARE(messages[0].ticket, ticket);
        QVERIFY(box(0)->text().isEmpty());
        QVERIFY(box(1)->text().isEmpty());
        verifyState(State::Entry);
    }

    // The name and score boxes are read-only to a screen reader, which can
    // neither rewrite them nor call them editable; the inputs stay editable.
    void resultBoxesAreReadOnlyToAScreenReader()
    {
        const Candidate c{4};
        typeIn(c.id(), c.ticket());
        clickConfirm();
        for (int i = 2; i <= 3; ++i) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box(i));
            QVERIFY(!accessible->state().editable);
            QVERIFY(accessible->state().readOnly);
            const QString shown = box(i)->text();
            // A screen reader can write through the editable text interface or by setting the
            // value; both ways are tried.
            accessible->editableTextInterface()->insertText(0, QStringLiteral("改"));
            accessible->editableTextInterface()->deleteText(0, 1);
            accessible->setText(QAccessible::Value, QStringLiteral("改"));
            QCOMPARE(box(i)->text(), shown);
        }
        QAccessibleInterface *ticket = QAccessible::queryAccessibleInterface(box(1));
        QVERIFY(ticket->state().editable);
        // An input box accepts the same call that the result boxes must withstand, and doing so
        // leaves the window in the result state.
        ticket->editableTextInterface()->insertText(0, QStringLiteral("7"));
        QCOMPARE(box(1)->text(), u'7' + c.ticket());
        verifyState(State::Result);
    }

    // One real modal box, closed by a helper that polls for it as a person
    // would look for it: the handler waits in it, and the boxes are emptied
    // only once it has gone.
    void realMessageBoxWaitsUntilClosed()
    {
        // Without the hook the program opens its real QMessageBox.
        toolkit::testing::setMessageBoxHook({});
        paste(box(0), QStringLiteral("123"));
        paste(box(1), QStringLiteral("456"));
        QString title, text, buttonText, family, idWhileOpen;
        int buttons = 0;
        bool hasIcon = true;
        QTimer closer;
        closer.setInterval(10);
        // clickConfirm below does not return while the box is open, so the closer has to be
        // running before it. It fires from the box's own event loop.
        connect(&closer, &QTimer::timeout, this, [&] {
            auto *mb = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!mb)
                return;
            // Stopped before the click, so that it does not fire again on a box already dealt
            // with.
            closer.stop();
            // Values are only copied here and compared after the box has gone. A failing check
            // inside the lambda would leave just the lambda, with the box still open and the test
            // waiting.
            title = mb->windowTitle();
            text = mb->text();
            buttons = static_cast<int>(mb->buttons().size());
            buttonText = mb->buttons().value(0)->text();
            hasIcon = !mb->iconPixmap().isNull() || mb->icon() != QMessageBox::NoIcon;
            family = QFontInfo(mb->font()).family();
            idWhileOpen = box(0)->text();
            QTest::mouseClick(mb->buttons().value(0), Qt::LeftButton);
        });
        closer.start();
        clickConfirm();
        QCOMPARE(title, QStringLiteral("成绩查询"));
        QCOMPARE(text, QStringLiteral("身份证号或准考证号错误，请重新输入！"));
        QCOMPARE(buttons, 1);
        QCOMPARE(buttonText, QStringLiteral("确定"));
        QVERIFY(!hasIcon);
        QCOMPARE(family, QStringLiteral("AR PL UMing CN"));
        QCOMPARE(idWhileOpen, QStringLiteral("123"));
        QVERIFY(box(0)->text().isEmpty());
        QVERIFY(box(1)->text().isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Run under the sanitizer build, this shows no leak; the widget count
    // shows no growth. Each query derives a key: a list sealed at the
    // standard cost (a build not for tests) takes a few hundred cycles in
    // the time the test cost takes ten thousand.
    void tenThousandQueryCyclesLeaveNothingBehind()
    {
        const Candidate c{1234};
        auto *confirm = button(QStringLiteral("Command3"));
        auto *again = button(QStringLiteral("Command1"));
        const qsizetype widgets = QApplication::allWidgets().size();
        // Each cycle makes two queries. At about 40 ms a key, 200 cycles take some 16 seconds,
        // while 10,000 would take over 13 minutes.
        const int cycles = builtInList().cost() == candidates::kTestCost ? 10000 : 200;
        for (int i = 0; i < cycles; ++i) {
            box(0)->setText(c.id());
            box(1)->setText(c.ticket());
            confirm->click();
            again->click();
            // The ticket number in the ID box makes the second query a miss, which empties both
            // inputs and leaves the window ready for the next cycle.
            box(0)->setText(c.ticket());
            confirm->click();
        }
        // One message a cycle: the match shows none and the miss shows one.
        QCOMPARE(messages.size(), static_cast<std::size_t>(cycles));
        QCOMPARE(QApplication::allWidgets().size(), widgets);
        verifyState(State::Entry);
    }
};

QTEST_MAIN(QueryWindowTest)
#include "tst_query_window.moc"
