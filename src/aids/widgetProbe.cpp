// Compiled only to show that a widget header cannot be included in src/aids (see CMakeLists.txt).
#include <QtWidgets/QWidget>
