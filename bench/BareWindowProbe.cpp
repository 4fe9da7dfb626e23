// A plain Qt main window of the editor's size that paints a black
// 1026 x 258 image once: what any Qt program pays to show itself.
#include "ProbeClock.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>

namespace {

class Picture : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QImage image(1026, 258, QImage::Format_RGBX8888);
        image.fill(Qt::black);
        QPainter(this).drawImage(8, 72, image);
        if (!reported_) {
            reported_ = true;
            QTimer::singleShot(0, [] {
                reportFirstPaint();
                QCoreApplication::quit();
            });
        }
    }

private:
    bool reported_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"));
    window.setCentralWidget(new Picture);
    window.resize(1052, 504);
    window.show();
    return QApplication::exec();
}
