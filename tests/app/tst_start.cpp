// The start with a list that does not read back, as in a program file
// damaged or edited by hand: one message box that names the fault, a status
// of failure, and no window made, let alone one with part of a table.

#include "app_fixture.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>

using namespace app;
using namespace app_test;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes builtInBytes()
{
    const auto bytes = toolkit::builtInData(candidates::kListResourceName);
    return Bytes(bytes.begin(), bytes.end());
}

// Offsets as candidates/list_format.h lays them out: the version before
// the rows were sealed.
void setVersion(Bytes &b)
{
    b[8] = 1;
}

} // namespace

using Damage = void (*)(Bytes &);
Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(candidates::ListFault)

class StartTest : public QObject, public AppFixture {
    Q_OBJECT

private slots:
    void cleanup() { stopProgram(); }

    void aDamagedListEndsTheProgramBeforeAnyWindow_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<candidates::ListFault>("fault");
        using candidates::ListFault;
        QTest::newRow("none built in") << Damage([](Bytes &b) { b.clear(); }) << ListFault::Missing;
        QTest::newRow("magic") << Damage([](Bytes &b) { b[1] = 'X'; }) << ListFault::Magic;
        QTest::newRow("version") << Damage(setVersion) << ListFault::Version;
        QTest::newRow("cut short")
            << Damage([](Bytes &b) { b.resize(b.size() / 2); }) << ListFault::Length;
        QTest::newRow("a name changed")
            << Damage([](Bytes &b) { b[b.size() * 3 / 4] ^= 0x01; }) << ListFault::Checksum;
        QTest::newRow("the last byte changed")
            << Damage([](Bytes &b) { b.back() ^= 0x80; }) << ListFault::Checksum;
    }

    void aDamagedListEndsTheProgramBeforeAnyWindow()
    {
        QFETCH(Damage, damage);
        QFETCH(candidates::ListFault, fault);
        Bytes bytes = builtInBytes();
        damage(bytes);

        toolkit::testing::restart();
        std::vector<std::pair<QString, QString>> boxes;
        toolkit::testing::setMessageBoxHook(
            [&](std::u16string_view title, std::u16string_view prompt) {
                // The box opens with no window of the program behind it.
                QVERIFY(!Form1.isLoaded());
                QVERIFY(QApplication::topLevelWidgets().isEmpty());
                boxes.emplace_back(q(title), q(prompt));
            });
        int argc = 1;
        char name[] = "chengji-chaxun";
        char *argv[] = {name, nullptr};
        const int status = runWithList(argc, argv, bytes);

        QCOMPARE(status, toolkit::kRefusedToStart);
        QVERIFY(status != 0);
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].first, QStringLiteral("成绩查询"));
        QCOMPARE(boxes[0].second,
                 QStringLiteral("本程序文件中的考生名单无法读出：") +
                     q(candidates::faultMessage(fault)) +
                     QStringLiteral("。\r\n程序文件已损坏或被改动过，请重新获取本程序。"));
        QVERIFY(!Form1.isLoaded());
        QVERIFY(!Form2.isLoaded());
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // The real box, as the program shows it when no test answers it: an
    // error icon, the one button in Chinese, closed by the user.
    void theRealBoxIsAnErrorWithOneButton()
    {
        toolkit::testing::restart();
        toolkit::testing::setMessageBoxHook({});
        QString seenTitle, seenText;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        QStringList buttons;
        QTimer closer;
        closer.setInterval(10);
        connect(&closer, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            closer.stop();
            seenTitle = box->windowTitle();
            seenText = box->text();
            seenIcon = box->icon();
            for (QAbstractButton *b : box->buttons())
                buttons << b->text();
            QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
        });
        closer.start();
        int argc = 1;
        char name[] = "chengji-chaxun";
        char *argv[] = {name, nullptr};
        Bytes bytes = builtInBytes();
        bytes[0] = 0;
        QCOMPARE(runWithList(argc, argv, bytes), toolkit::kRefusedToStart);
        QCOMPARE(seenTitle, QStringLiteral("成绩查询"));
        QVERIFY(seenText.contains(q(candidates::faultMessage(candidates::ListFault::Magic))));
        QCOMPARE(seenIcon, QMessageBox::Critical);
        QCOMPARE(buttons, QStringList{QStringLiteral("确定")});
        QVERIFY(!Form1.isLoaded());
    }
};

QTEST_MAIN(StartTest)
#include "tst_start.moc"
