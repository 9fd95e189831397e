// The yardstick for start-up: a Qt 6 Widgets program that maps one plain
// window of the frame's designed size and runs until it is closed.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.resize(555, 393);
    window.show();
    return QApplication::exec();
}
