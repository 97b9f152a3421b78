// The floor the program's start-up is measured against: a bare Qt Widgets
// window of the query window's size, centred, drawing Han text in the same
// fonts, with none of the program's tables or windows. With --text-box it
// also holds one QLineEdit: Qt's first text box costs some 12 ms of X cursor
// and locale set-up that any window taking typed input pays. With
// --all-texts it draws, as plain labels, every text the query window shows
// when it opens, each in its face and size.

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

    if (QCoreApplication::arguments().contains(QStringLiteral("--all-texts"))) {
        struct Text {
            const char16_t *text;
            bool heiBold;
            int pixels;
            QRect place;
        };
        const Text texts[] = {
            {u"准考证号：", false, 24, {104, 128, 121, 33}},
            {u"*", true, 24, {480, 88, 49, 25}},
            {u"*", true, 24, {480, 128, 49, 25}},
            {u"确    定", false, 24, {184, 192, 217, 41}},
            {u"禾县人社局办公室制", false, 19, {424, 312, 177, 25}},
            {u"软件使用说明", false, 16, {584, 104, 25, 105}},
        };
        for (const Text &t : texts) {
            auto *text = new QLabel(QString::fromUtf16(t.text), &window);
            QFont font = t.heiBold ? hei : song;
            font.setPixelSize(t.pixels);
            text->setFont(font);
            text->setWordWrap(true);
            text->setGeometry(t.place);
        }
    }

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
