// Ostrin, the point-list editor.
#include "hosting/qt_platform.h"
#include "pointlist_editor/app/ostrin_app.h"

int main(int argc, char** argv) {
    ChooseQtPlatform();
    COstrinApp app;
    return app.Run(argc, argv);
}
