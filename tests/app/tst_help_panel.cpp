// The help panel, headless: where the panel's load and each tick put it,
// first use by a tick or a click, the toggle, and a panel closed from outside.
// Ticks are fired by hand.

#include "app_fixture.h"

#include <QtGui/QFontInfo>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

using namespace app;
using namespace app_test;

namespace {

void clickHelp()
{
    QTest::mouseClick(AppFixture::widget(QStringLiteral("Command4")), Qt::LeftButton);
}

struct Rect {
    float left, top, width, height;
};

void placeForm1(const Rect &r)
{
    Form1->setLeft(r.left);
    Form1->setTop(r.top);
    Form1->setWidth(r.width);
    Form1->setHeight(r.height);
}

} // namespace

Q_DECLARE_METATYPE(Rect)

class HelpPanelTest : public QObject, public AppFixture {
    Q_OBJECT

    void verifyDocked()
    {
        QCOMPARE(Form2->left(), Form1->left() + Form1->width());
        QCOMPARE(Form2->top(), Form1->top());
    }

private slots:
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    void panelIsAsDesigned()
    {
        QWidget *w = toolkit::testing::widgetOf(Form2.get());
        QCOMPARE(w->windowTitle(), QStringLiteral("软件使用说明"));
        const Qt::WindowFlags flags = w->windowFlags();
        QVERIFY(flags & Qt::FramelessWindowHint);
        QVERIFY(flags & Qt::WindowDoesNotAcceptFocus);
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(!(flags & Qt::WindowStaysOnTopHint));
        QVERIFY(w->parentWidget() == nullptr);
        QCOMPARE(w->minimumSize(), w->maximumSize());

        auto *label = w->findChild<QLabel *>(QStringLiteral("Label1"));
        QVERIFY(label);
        QCOMPARE(label->geometry(), QRect(24, 32, 265, 305));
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
        const QFontInfo font(label->font());
        QCOMPARE(font.family(), QStringLiteral("AR PL UMing CN"));
        QCOMPARE(font.pixelSize(), 19);
        QVERIFY(!font.bold());
    }

    void loadAndTicksDockThePanel_data()
    {
        QTest::addColumn<Rect>("form1");
        QTest::addColumn<Rect>("panel");
        QTest::newRow("designed size")
            << Rect{3000, 2000, 9180, 5505} << Rect{12180, 2000, 4590, 5505};
        QTest::newRow("odd width gives a half twip")
            << Rect{3000, 2000, 9195, 5505} << Rect{12195, 2000, 4597.5f, 5505};
        QTest::newRow("half-twip place")
            << Rect{9810, 5347.5f, 9180, 5505} << Rect{18990, 5347.5f, 4590, 5505};
        QTest::newRow("off the screen")
            << Rect{27000, -600, 9180, 5505} << Rect{36180, -600, 4590, 5505};
    }
    void loadAndTicksDockThePanel()
    {
        QFETCH(Rect, form1);
        QFETCH(Rect, panel);
        placeForm1(form1);
        QVERIFY(!Form2.isLoaded());
        Form1->Timer1_Timer();
        QVERIFY(Form2.isLoaded());
        QVERIFY(!Form2->isVisible());
        QCOMPARE(Form2->left(), panel.left);
        QCOMPARE(Form2->top(), panel.top);
        QCOMPARE(Form2->width(), panel.width);
        QCOMPARE(Form2->height(), panel.height);
        // The window itself stands on the nearest pixels.
        QCOMPARE(toolkit::testing::widgetOf(Form2.get())->geometry(),
                 QRect(toolkit::pixelsFromTwips(panel.left), toolkit::pixelsFromTwips(panel.top),
                       toolkit::pixelsFromTwips(panel.width),
                       toolkit::pixelsFromTwips(panel.height)));
    }

    void panelLoadStepsRunInOrderThenTheTickDocks()
    {
        stopProgram();
        startProgram(true);
        placeForm1({3000, 2000, 9180, 5505});
        changes.clear();
        Form1->Timer1_Timer();
        const QStringList expected = {
            QStringLiteral("Form2.Visible=false"), QStringLiteral("Form2.Height=5505"),
            QStringLiteral("Form2.Width=4590"),    QStringLiteral("Form2.Left=12180"),
            QStringLiteral("Form2.Top=2000"),      QStringLiteral("Form2.Left=12180"),
            QStringLiteral("Form2.Top=2000")};
        QCOMPARE(changes, expected);
    }

    void firstClickBeforeAnyTickLoadsAndShowsThePanel()
    {
        QVERIFY(!Form2.isLoaded());
        clickHelp();
        QVERIFY(Form2.isLoaded());
        QVERIFY(Form2->isVisible());
        verifyDocked();
        QCOMPARE(Form2->height(), Form1->height());
        QCOMPARE(Form2->width(), Form1->width() / 2);
    }

    void clicksToggleThePanel()
    {
        Form1->Timer1_Timer();
        QList<bool> seen;
        for (int i = 0; i < 3; ++i) {
            clickHelp();
            seen << Form2->isVisible();
            verifyDocked();
        }
        QCOMPARE(seen, (QList<bool>{true, false, true}));
    }

    void ticksMoveThePanelButNeverResizeIt_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("hidden") << false;
        QTest::newRow("shown") << true;
    }
    void ticksMoveThePanelButNeverResizeIt()
    {
        QFETCH(bool, shown);
        placeForm1({3000, 2000, 9180, 5505});
        Form1->Timer1_Timer();
        if (shown)
            clickHelp();
        placeForm1({6000, 4500, 12000, 6000});
        Form1->Timer1_Timer();
        verifyDocked();
        QCOMPARE(Form2->isVisible(), shown);
        QCOMPARE(Form2->width(), 4590.0f);
        QCOMPARE(Form2->height(), 5505.0f);
    }

    void aPanelMovedByOtherMeansIsPutBackByTheNextTick()
    {
        Form1->Timer1_Timer();
        clickHelp();
        toolkit::testing::widgetOf(Form2.get())->move(10, 10);
        Form1->Timer1_Timer();
        verifyDocked();
    }

    void aPanelClosedFromOutsideIsLoadedAgainHidden()
    {
        clickHelp();
        QVERIFY(toolkit::testing::widgetOf(Form2.get())->close());
        QVERIFY(!Form2.isLoaded());
        Form1->Timer1_Timer();
        QVERIFY(Form2.isLoaded());
        QVERIFY(!Form2->isVisible());
        verifyDocked();
    }

    void helpClicksChangeNothingInTheQueryWindow()
    {
        QTest::keyClicks(toolkit::testing::widgetOf(Form1->Text1(0)), QStringLiteral("4301"));
        const QList<bool> before = {Form1->Command3.isVisible(), Form1->Command1.isVisible(),
                                    Form1->Text1(2).isVisible(), Form1->Label3.isVisible()};
        clickHelp();
        clickHelp();
        QCOMPARE(Form1->Text1(0).text(), std::u16string(u"4301"));
        const QList<bool> after = {Form1->Command3.isVisible(), Form1->Command1.isVisible(),
                                   Form1->Text1(2).isVisible(), Form1->Label3.isVisible()};
        QCOMPARE(after, before);
        QVERIFY(messages.empty());
    }
};

QTEST_MAIN(HelpPanelTest)
#include "tst_help_panel.moc"
