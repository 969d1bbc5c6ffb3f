/*
 * Entry point: the app's Run result is the process exit code.
 */
#include "exporters/Velin2Geo/Velin2GeoApp.h"

int main(int argc, char** argv)
{
    Application_Velin2Geo::CVelin2GeoApp app(argc, argv);
    return app.Run();
}
