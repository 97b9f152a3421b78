// The floor the program's start-up is measured against: a bare Qt Widgets
// window of the query window's size, centred, drawing Han text in the same
// fonts, with none of the program's tables or windows. With --text-box it
// also holds one QLineEdit: Qt's first text box costs some 12 ms of X cursor
// and locale set-up that any window taking typed input pays.

#include <QtGui/QFont>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("2020年禾县公开招聘中小学幼儿园教师笔试成绩查询软件"));
    window.setFixedSize(606, 335);

    QFont song;
    song.setFamilies({QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("Droid Sans Fallback")});
    song.setPixelSize(24);
    QFont hei = song;
    hei.setFamilies({QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("AR PL UMing CN")});
    hei.setPixelSize(20);
    hei.setBold(true);

    auto *title = new QLabel(QStringLiteral("2020年禾县公开招聘中小学幼儿园教师笔试成绩"), &window);
    title->setFont(hei);
    title->setGeometry(80, 24, 465, 33);
    auto *label = new QLabel(QStringLiteral("身份证号："), &window);
    label->setFont(song);
    label->setGeometry(104, 88, 121, 33);

    if (QCoreApplication::arguments().contains(QStringLiteral("--text-box"))) {
        auto *box = new QLineEdit(&window);
        box->setFont(song);
        box->setGeometry(232, 88, 241, 33);
    }

    const QRect screen = window.screen()->geometry();
    window.move((screen.width() - 612) / 2, (screen.height() - 356) / 2);
    window.show();
    return app.exec();
}
