#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

#include "About.h"
#include "Entry.h"

int main(int argc, char** argv) {
    return TarvelMain(argc, argv, [] {
        // Until the start screen exists: a plain window with the about box.
        auto* w = new QMainWindow;
        w->setObjectName(QStringLiteral("fmTarvel"));
        w->setWindowTitle(QStringLiteral("Тарвел"));
        w->resize(640, 400);
        QMenu* help = w->menuBar()->addMenu(QStringLiteral("Справка"));
        QAction* about = help->addAction(QStringLiteral("О программе..."));
        about->setObjectName(QStringLiteral("acAbout"));
        QObject::connect(about, &QAction::triggered, w, [w] {
            TfmAbout box(w);
            box.exec();
        });
        return w;
    });
}
