// transloom: the window program. Everything but the event loop lives in the libraries.
//   transloom [--no-splash] [page]

#include "clsProgram.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The live browser view's engine shares its drawing contexts with the window's.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tl::TProgram program(tl::parseCommandLine(QApplication::arguments()));
    program.show();
    return QApplication::exec();
}
