// The yardstick of the start-up measurement: the least a Qt Widgets program does to put a window
// on the screen. It shows an empty window, writes "main <ns>" and "first paint <ns>" (the moments
// main began and the window was first painted, on the monotonic clock) to its standard output and
// ends.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace {

std::chrono::steady_clock::time_point programStart;

long long nanoseconds(std::chrono::steady_clock::time_point moment)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(moment.time_since_epoch()).count();
}

class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        if (_painted)
            return;
        _painted = true;
        QTimer::singleShot(0, qApp, [] {
            std::printf("main %lld\nfirst paint %lld\n", nanoseconds(programStart),
                        nanoseconds(std::chrono::steady_clock::now()));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }

private:
    bool _painted = false;
};

} // namespace

int main(int argc, char** argv)
{
    programStart = std::chrono::steady_clock::now();
    QApplication application(argc, argv);
    Window window;
    window.resize(575, 524);
    window.show();
    return application.exec();
}
