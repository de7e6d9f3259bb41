// A stand-in for a screen-saver host: opens a plain window of the given size,
// prints its X11 window id (hex) on stdout and stays until it is killed.
#include <QApplication>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int width = argc > 1 ? std::atoi(argv[1]) : 152;
    const int height = argc > 2 ? std::atoi(argv[2]) : 112;
    QWidget host;
    host.setWindowTitle("orrin test host");
    host.setAutoFillBackground(true);
    QPalette p = host.palette();
    p.setColor(QPalette::Window, QColor(40, 60, 200));
    host.setPalette(p);
    host.resize(width, height);
    host.move(100, 100);
    host.show();
    std::printf("0x%llx\n", static_cast<unsigned long long>(host.winId()));
    std::fflush(stdout);
    return app.exec();
}
