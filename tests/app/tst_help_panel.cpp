// The help panel on Qt, headless: its window flags, label and font, and the
// pixels it stands on. Its behaviour is the behaviour suite's, on every
// backend.

#include "app_fixture.h"
#include "help_panel_design.h"

#include "toolkit/twips.h"

#include "result_sheet/telephone.h"

#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

using namespace app;
using namespace app_test;

namespace {

// In twips, as floats because halves occur: half of a width of 9195 is 4597.5.
struct Rect {
    float left, top, width, height;
};

// Only moves the query window; the caller then fires Timer1_Timer by hand to have the panel
// follow.
void placeForm1(const Rect &r)
{
    Form1->setLeft(r.left);
    Form1->setTop(r.top);
    Form1->setWidth(r.width);
    Form1->setHeight(r.height);
}

} // namespace

// Lets a Rect travel in a QVariant, which addColumn and QFETCH need. The macro specialises a
// template, so it must stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Rect)

class HelpPanelTest : public QObject, public AppFixture {
    Q_OBJECT

private slots:
    // QTest runs this pair around every test function and every data row, so each starts with a
    // fresh window.
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    void panelIsAsDesigned()
    {
        QWidget *w = toolkit::testing::widgetOf(Form2.get());
        QCOMPARE(w->windowTitle(), QStringLiteral("软件使用说明"));
        const Qt::WindowFlags flags = w->windowFlags();
        QVERIFY(flags & Qt::FramelessWindowHint);
        QVERIFY(flags & Qt::WindowDoesNotAcceptFocus);
        // Window types share bits: Qt::Dialog contains the bit of Qt::Window, so a plain & would
        // accept a dialog too. The mask compares the whole type.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(!(flags & Qt::WindowStaysOnTopHint));
        QVERIFY(w->parentWidget() == nullptr);
        // Equal minimum and maximum sizes mean that the panel cannot be resized.
        QCOMPARE(w->minimumSize(), w->maximumSize());

        auto *label = w->findChild<QLabel *>(QStringLiteral("Label1"));
        QVERIFY(label);
        const toolkit::Place &place = app::form2::kLabel1.place;
        QCOMPARE(label->geometry(),
                 QRect(toolkit::pixelsFromTwips(place.left), toolkit::pixelsFromTwips(place.top),
                       toolkit::pixelsFromTwips(place.width),
                       toolkit::pixelsFromTwips(place.height)));
        // The telephone number is taken from the built-in list, so the expected text follows
        // whichever list the build was made from.
        const QString text =
            QStringLiteral("软件使用说明：\r\n"
                           "1、本软件只能查询2020年禾县公开招聘中小学幼儿园教师笔试成绩。\r\n"
                           "2、查询时，必须输入准考证号和身份证号，二者缺一不可。\r\n"
                           "3、身份证号如有字母，请输入大写字母。\r\n"
                           "在查询过程中，如有疑问请致电") +
            q(builtInList().telephone()) + QStringLiteral("。");
        QCOMPARE(label->text(), text);
        QVERIFY(label->wordWrap());
        QVERIFY(label->autoFillBackground());
        QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
        // QFontInfo tells which font is really used after matching, not which was asked for, so a
        // missing font fails here.
        const QFontInfo font(label->font());
        QCOMPARE(font.family(), QStringLiteral("AR PL UMing CN"));
        QCOMPARE(font.pixelSize(), 19);
        QVERIFY(!font.bold());
    }

    // The longest number the build takes, with the full stop after it,
    // stays on one line of the label: a run of digits is not wrapped, and
    // would run past the panel's edge.
    void theLongestTelephoneNumberFitsOneLine()
    {
        auto *label = toolkit::testing::widgetOf(Form2.get())->findChild<QLabel *>();
        QVERIFY(label);
        QString longest = QStringLiteral("0743-");
        // Zeros fill the number up to the limit: were it 20, 15 would follow the 5 characters of
        // "0743-". The full stop comes on top of the limit.
        longest +=
            QString(static_cast<qsizetype>(result_sheet::kMaxTelephoneLength) - longest.size(),
                    QLatin1Char('0'));
        longest += QStringLiteral("。");
        QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(longest) <=
                     label->contentsRect().width(),
                 qPrintable(longest));
    }

    void thePanelStandsOnTheNearestPixels_data()
    {
        QTest::addColumn<Rect>("form1");
        QTest::addColumn<Rect>("panel");
        // The panel starts at the window's right edge, 3000 + 9180 = 12180, with half its width,
        // 4590, and the same top and height. The other rows follow the same rule.
        QTest::newRow("designed size")
            << Rect{3000, 2000, 9180, 5505} << Rect{12180, 2000, 4590, 5505};
        QTest::newRow("odd width gives a half twip")
            << Rect{3000, 2000, 9195, 5505} << Rect{12195, 2000, 4597.5f, 5505};
        QTest::newRow("half-twip place")
            << Rect{9810, 5347.5f, 9180, 5505} << Rect{18990, 5347.5f, 4590, 5505};
        QTest::newRow("off the screen")
            << Rect{27000, -600, 9180, 5505} << Rect{36180, -600, 4590, 5505};
    }
    void thePanelStandsOnTheNearestPixels()
    {
        QFETCH(Rect, form1);
        QFETCH(Rect, panel);
        placeForm1(form1);
        Form1->Timer1_Timer();
        QVERIFY(Form2.isLoaded());
        // Place and size are each converted on their own, so the width is rounded by itself and
        // not taken from two rounded edges.
        QCOMPARE(toolkit::testing::widgetOf(Form2.get())->geometry(),
                 QRect(toolkit::pixelsFromTwips(panel.left), toolkit::pixelsFromTwips(panel.top),
                       toolkit::pixelsFromTwips(panel.width),
                       toolkit::pixelsFromTwips(panel.height)));
    }
};

// The include after this line brings in the moc output, needed here because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_MAIN(HelpPanelTest)
#include "tst_help_panel.moc"
