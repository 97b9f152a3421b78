// The floor the program's start-up is measured against: a bare Qt Widgets
// window of the query window's size, centred, drawing Han text in the same
// fonts, with none of the program's tables, toolkit or windows. Its texts
// and places are the query window's design (app/query_window_design.h),
// drawn here with Qt directly. By default it shows the title and the first
// label. With --text-box it also holds one QLineEdit where the first box
// stands: Qt's first text box costs some 12 ms of X cursor and locale set-up
// that any window taking typed input pays. With --all-texts it draws, as
// plain labels, every text the query window shows when it opens, each in
// its face and size.

#include "query_window_design.h"

#include "toolkit/twips.h"

#include <QtGui/QFont>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <cmath>
#include <string_view>

namespace {

namespace form1 = app::form1;

// Twips and points in device-independent pixels, as the toolkit rounds them.
int pixels(toolkit::Twips twips)
{
    return static_cast<int>(std::lround(twips / toolkit::kTwipsPerPixel));
}

QString text(std::u16string_view s)
{
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

QRect place(const toolkit::ControlDesign &design)
{
    return {pixels(design.place.left), pixels(design.place.top), pixels(design.place.width),
            pixels(design.place.height)};
}

// 宋体 and 黑体 in the Debian fonts the program draws them with.
QFont font(const toolkit::ControlDesign &design)
{
    const toolkit::Font &designed = design.font.value_or(*form1::kWindow.font);
    QFont result;
    if (designed.face == u"黑体")
        result.setFamilies({QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("AR PL UMing CN"),
                            QStringLiteral("Droid Sans Fallback")});
    else
        result.setFamilies({QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei"),
                            QStringLiteral("Droid Sans Fallback")});
    result.setPixelSize(pixels(designed.points * toolkit::kTwipsPerPoint));
    result.setBold(designed.bold);
    return result;
}

void addText(QWidget &window, const toolkit::ControlDesign &design)
{
    auto *label = new QLabel(text(design.caption), &window);
    label->setFont(font(design));
    label->setWordWrap(true);
    label->setGeometry(place(design));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QWidget window;
    window.setWindowTitle(text(form1::kWindow.caption));
    window.setFixedSize(pixels(form1::kWindow.clientWidth), pixels(form1::kWindow.clientHeight));

    addText(window, form1::kLabel5);
    addText(window, form1::kLabel1);
    if (arguments.contains(QStringLiteral("--all-texts"))) {
        for (const form1::Control &control : form1::kControls) {
            if (control.shownAtStart && control.kind != form1::Kind::TextBox &&
                control.design != &form1::kLabel5 && control.design != &form1::kLabel1)
                addText(window, *control.design);
        }
    }
    if (arguments.contains(QStringLiteral("--text-box"))) {
        auto *box = new QLineEdit(&window);
        box->setFont(font(form1::kText1[0]));
        box->setGeometry(place(form1::kText1[0]));
    }

    // Centred with the frame openbox draws, as the program is once it knows it.
    const QRect screen = window.screen()->geometry();
    window.move((screen.width() - window.width() - 6) / 2,
                (screen.height() - window.height() - 21) / 2);
    window.show();
    return app.exec();
}
