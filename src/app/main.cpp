// transloom: the window program. Everything but the event loop lives in the libraries.
//   transloom [--no-splash] [page]

#include "clsProgram.h"
#include "libEngineStart.h"

#include <QApplication>

int main(int argc, char **argv)
{
    tl::prepareWebEngineStart();
    QApplication app(argc, argv);
    tl::TProgram program(tl::parseCommandLine(QApplication::arguments()));
    program.show();
    return QApplication::exec();
}
