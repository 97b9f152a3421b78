// The toolkit's Qt backend on its own: twips, fonts, window geometry with and
// without a known frame, what reaches its widgets from outside, and how they
// draw and read to a screen reader. What every backend shares is tested on
// each of them in tests/behaviour.

#include "toolkit/controls.h"
#include "toolkit/program.h"
#include "toolkit/qt/testing.h"
#include "toolkit/testing.h"
#include "toolkit/twips.h"
#include "toolkit/window.h"
#include "toolkit/window_ref.h"

#include <QtGui/QAccessible>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QRawFont>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <iconv.h>

#include <set>

using namespace toolkit;

namespace {

// A window of the designed query window's client size, with one box.
class Probe;
WindowRef<Probe> probe;

class Probe : public Window {
public:
    Probe()
        : Window(
              {.name = u"Probe", .caption = u"Probe", .clientWidth = 9090, .clientHeight = 5025}),
          box(*this, {.name = u"Box", .caption = u"Text1", .place = {0, 0, 1500, 495}})
    {
    }
    TextBox box;
};

// All of GBK's double-byte characters, decoded with iconv.
std::vector<char32_t> gbkCharacters()
{
    std::vector<char32_t> result;
    iconv_t cd = iconv_open("UTF-32LE", "GBK");
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char32_t out = 0;
            char *inp = in;
            auto *outp = reinterpret_cast<char *>(&out);
            std::size_t inLeft = 2, outLeft = sizeof out;
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1) &&
                outLeft == 0)
                result.push_back(out);
        }
    }
    iconv_close(cd);
    return result;
}

// Where a control stands when a client other than the program reaches for it.
enum class Reach { Shown, Hidden, Disabled, WindowHidden, BehindModal };

// Puts the probe's window and one of its controls into that state; the modal
// window, if one is asked for, lives as long as the returned object.
std::unique_ptr<QWidget> putInto(Reach reach, Control &control)
{
    probe->setVisible(reach != Reach::WindowHidden);
    if (reach == Reach::Hidden)
        control.setVisible(false);
    if (reach == Reach::Disabled)
        control.setEnabled(false);
    if (reach != Reach::BehindModal)
        return nullptr;
    auto modal = std::make_unique<QWidget>();
    modal->setWindowModality(Qt::ApplicationModal);
    modal->show();
    return modal;
}

// One row for each state, named by it and the path taken; extra values follow.
template <class... Extra> void addReachRows(const char *path, Extra... extra)
{
    const std::pair<const char *, Reach> reaches[] = {
        {"shown", Reach::Shown},
        {"hidden", Reach::Hidden},
        {"disabled", Reach::Disabled},
        {"window hidden", Reach::WindowHidden},
        {"behind a modal window", Reach::BehindModal}};
    for (const auto &[name, reach] : reaches)
        ((QTest::addRow("%s, %s", name, path) << reach) << ... << extra);
}

} // namespace

Q_DECLARE_METATYPE(Reach)

class ToolkitTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        testing::restart();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void twipsToPixels_data()
    {
        QTest::addColumn<float>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("zero") << 0.0f << 0;
        QTest::newRow("one pixel") << 15.0f << 1;
        QTest::newRow("client width") << 9090.0f << 606;
        QTest::newRow("just under a half") << 22.4f << 1;
        QTest::newRow("half rounds up") << 22.5f << 2;
        QTest::newRow("half twip place") << 5347.5f << 357;
        QTest::newRow("negative half") << -7.5f << -1;
        QTest::newRow("18 pt as twips") << 360.0f << 24;
        QTest::newRow("14.25 pt as twips") << 285.0f << 19;
    }
    void twipsToPixels()
    {
        QFETCH(float, twips);
        QFETCH(int, pixels);
        QCOMPARE(pixelsFromTwips(twips), pixels);
        QCOMPARE(twipsFromPixels(pixels), static_cast<float>(pixels) * 15.0f);
    }

    void screenSizeIsInTwips()
    {
        QCOMPARE(screenWidth(), 28800.0f);
        QCOMPARE(screenHeight(), 16200.0f);
    }

    // Without a window manager to ask, the outer rectangle is the client
    // area with the designed frame around it, before and after showing.
    void outerGeometryUsesTheDesignedFrameWhenNoneIsKnown()
    {
        Probe &w = probe.get();
        QCOMPARE(w.width(), 9180.0f);
        QCOMPARE(w.height(), 5505.0f);
        w.setLeft(3000);
        w.setTop(2000);
        QCOMPARE(toolkit::testing::widgetOf(w)->geometry(), QRect(203, 162, 606, 335));
        w.setVisible(true);
        QVERIFY(QTest::qWaitForWindowExposed(toolkit::testing::widgetOf(w)));
        QCOMPARE(w.left(), 3000.0f);
        QCOMPARE(w.top(), 2000.0f);
        QCOMPARE(w.width(), 9180.0f);
        w.setWidth(9195);
        QCOMPARE(toolkit::testing::widgetOf(w)->width(), 607);
        QCOMPARE(w.width(), 9195.0f);
    }

    // QAbstractButton::click(), which anything in the process may call, is
    // refused where a user could not press the button, as the press action
    // is on every backend (tests/behaviour). Here also behind a modal window
    // of Qt's own, which no backend-neutral test can open.
    void buttonsActOnlyWhereAUserCouldPressThem_data()
    {
        QTest::addColumn<Reach>("reach");
        addReachRows("click()");
    }
    void buttonsActOnlyWhereAUserCouldPressThem()
    {
        QFETCH(Reach, reach);
        Button button(probe.get(), {.name = u"B", .caption = u"B", .place = {0, 600, 1500, 495}});
        int clicks = 0;
        button.onClick([&] { ++clicks; });
        const std::unique_ptr<QWidget> modal = putInto(reach, button);
        static_cast<QAbstractButton *>(toolkit::testing::widgetOf(button))->click();
        QCOMPARE(clicks, reach == Reach::Shown ? 1 : 0);
    }

    // Text reaches a box from outside the program only where a user could
    // type it; a disabled box reads as read-only. The program's own setText
    // works in every state.
    void textBoxesTakeOutsideTextOnlyWhereAUserCouldType_data()
    {
        QTest::addColumn<Reach>("reach");
        addReachRows("editable text");
    }
    void textBoxesTakeOutsideTextOnlyWhereAUserCouldType()
    {
        QFETCH(Reach, reach);
        const bool takes = reach == Reach::Shown;
        TextBox &box = probe->box;
        const std::unique_ptr<QWidget> modal = putInto(reach, box);
        box.setText(u"4301");
        auto *edit = static_cast<QLineEdit *>(toolkit::testing::widgetOf(box));
        edit->setCursorPosition(4);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(edit);
        QCOMPARE(accessible->state().editable, reach != Reach::Disabled);
        QCOMPARE(accessible->state().readOnly, reach == Reach::Disabled);

        QAccessibleEditableTextInterface *editable = accessible->editableTextInterface();
        QVERIFY(editable);
        editable->insertText(4, QStringLiteral("23"));
        editable->deleteText(0, 1);
        editable->replaceText(0, 2, QStringLiteral("9"));
        accessible->setText(QAccessible::Value, accessible->text(QAccessible::Value) + u'X');
        accessible->textInterface()->setCursorPosition(1);
        QCOMPARE(box.text(), takes ? std::u16string(u"9123X") : std::u16string(u"4301"));
        QCOMPARE(edit->cursorPosition(), takes ? 1 : 4);

        box.setText(u"成绩");
        QCOMPARE(box.text(), std::u16string(u"成绩"));
    }

    // What a screen reader reads of a box: its text by offset, and where
    // each character stands, left to right inside the box.
    void textBoxReadsToAScreenReader()
    {
        probe->setVisible(true);
        probe->box.setText(u"43X");
        QWidget *edit = toolkit::testing::widgetOf(probe->box);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(edit);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QAccessibleTextInterface *text = accessible->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), 3);
        QCOMPARE(text->text(1, 3), QStringLiteral("3X"));
        int start = 0, end = 0;
        QCOMPARE(text->textAtOffset(2, QAccessible::CharBoundary, &start, &end),
                 QStringLiteral("X"));
        QCOMPARE(std::pair(start, end), std::pair(2, 3));
        const QRect boxRect(edit->mapToGlobal(QPoint(0, 0)), edit->size());
        int lastRight = boxRect.left();
        for (int i = 0; i < 3; ++i) {
            const QRect r = text->characterRect(i);
            QVERIFY2(boxRect.contains(r), qPrintable(QString::number(i)));
            QVERIFY(r.left() >= lastRight - 1);
            lastRight = r.right();
            const int offset = text->offsetAtPoint(r.center());
            QVERIFY(offset == i || offset == i + 1);
        }
        QVERIFY(text->characterRect(3).isNull());
    }

    // A caption too wide for its button wraps down to one character a line:
    // the drawn text stands in as many rows as the caption has characters.
    void narrowButtonWrapsItsCaptionOneCharacterALine()
    {
        const std::u16string_view caption = u"软件使用说明";
        const Font font{u"宋体", 12.0f};
        Button button(
            probe.get(),
            {.name = u"Narrow", .caption = caption, .place = {0, 0, 375, 1575}, .font = font});
        probe->setVisible(true);
        QWidget *widget = toolkit::testing::widgetOf(button);
        const QImage image = widget->grab().toImage();
        // Rows and columns of the button's inside that hold dark text pixels.
        std::vector<int> inkRows;
        int inkLeft = image.width(), inkRight = -1;
        for (int y = 2; y < image.height() - 2; ++y) {
            for (int x = 2; x < image.width() - 2; ++x) {
                if (qGray(image.pixel(x, y)) < 96) {
                    if (inkRows.empty() || inkRows.back() != y)
                        inkRows.push_back(y);
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
            }
        }
        QVERIFY(!inkRows.empty());
        const QFontMetrics metrics(widget->font());
        const int lines = static_cast<int>(caption.size());
        const int height = inkRows.back() - inkRows.front() + 1;
        QVERIFY2(height > (lines - 1) * metrics.lineSpacing() &&
                     height <= lines * metrics.lineSpacing(),
                 qPrintable(QStringLiteral("text %1 px high, lines %2 px apart")
                                .arg(height)
                                .arg(metrics.lineSpacing())));
        QVERIFY(inkRight - inkLeft < metrics.horizontalAdvance(QStringLiteral("软件")));
    }

    void fontsMapToInstalledChineseFaces_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<float>("points");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("宋体 18") << QStringLiteral("宋体") << 18.0f
                                 << QStringLiteral("AR PL UMing CN") << 24;
        QTest::newRow("宋体 14.25")
            << QStringLiteral("宋体") << 14.25f << QStringLiteral("AR PL UMing CN") << 19;
        QTest::newRow("黑体 15") << QStringLiteral("黑体") << 15.0f
                                 << QStringLiteral("WenQuanYi Zen Hei") << 20;
    }
    void fontsMapToInstalledChineseFaces()
    {
        QFETCH(QString, face);
        QFETCH(float, points);
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        const std::u16string faceText(reinterpret_cast<const char16_t *>(face.utf16()),
                                      static_cast<std::size_t>(face.size()));
        Label label(probe.get(),
                    {.name = u"L", .caption = u"成绩", .font = Font{faceText, points}});
        const QFontInfo info(toolkit::testing::widgetOf(label)->font());
        QCOMPARE(info.family(), family);
        QCOMPARE(info.pixelSize(), pixelSize);
    }

    // UMing lacks some of GBK's ideographs; the fallbacks after it in the
    // family list must have every one of them. The built-in names are GBK text
    // (the list compiler checks it), so every name draws.
    void everyGbkCharacterHasAGlyph()
    {
        const QRawFont uming = QRawFont::fromFont(QFont(QStringLiteral("AR PL UMing CN")));
        const QRawFont zenhei = QRawFont::fromFont(QFont(QStringLiteral("WenQuanYi Zen Hei")));
        const QRawFont droid = QRawFont::fromFont(QFont(QStringLiteral("Droid Sans Fallback")));
        QCOMPARE(uming.familyName(), QStringLiteral("AR PL UMing CN"));
        QCOMPARE(zenhei.familyName(), QStringLiteral("WenQuanYi Zen Hei"));
        QCOMPARE(droid.familyName(), QStringLiteral("Droid Sans Fallback"));

        std::set<char32_t> wanted;
        for (char32_t c : gbkCharacters()) {
            if (QChar::script(c) == QChar::Script_Han)
                wanted.insert(c);
        }
        QVERIFY(wanted.size() > 20000);
        QStringList missing;
        int fromFallback = 0;
        for (char32_t c : wanted) {
            if (uming.supportsCharacter(c))
                continue;
            if (zenhei.supportsCharacter(c) || droid.supportsCharacter(c))
                ++fromFallback;
            else
                missing << QString::number(c, 16);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
        QVERIFY(fromFallback > 0);

        // Digits and the X of the keys come from the same face as Han text.
        for (char32_t c : U"0123456789X.()")
            if (c != 0)
                QVERIFY(uming.supportsCharacter(c));
    }
};

QTEST_MAIN(ToolkitTest)
#include "tst_toolkit.moc"
