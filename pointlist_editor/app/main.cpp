// Ostrin, the point-list editor.
#include "pointlist_editor/app/ostrin_app.h"

int main(int argc, char** argv) {
    COstrinApp app;
    return app.Run(argc, argv);
}
