/*
 * Builds the one application object on its first use.
 */
#include "project_db/engine/proj_db_app.h"

CProjDbApp& ProjDbApp() {
    static CProjDbApp app;
    return app;
}
