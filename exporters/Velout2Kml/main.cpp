/*
 * Entry point: runs the Velout2Kml application on the command line and returns its result.
 */
#include "exporters/Velout2Kml/Velout2KmlApp.h"

int main(int argc, char** argv)
{
    Application_Velout2Kml::CVelout2KmlApp app(argc, argv);
    return app.Run();
}
