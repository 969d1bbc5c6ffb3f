/*
 * Runs the Velout2Geo application on the process arguments and returns its exit code.
 */
#include "exporters/Velout2Geo/Velout2GeoApp.h"

int main(int argc, char** argv)
{
    Application_Velout2Geo::CVelout2GeoApp app(argc, argv);
    return app.Run();
}
