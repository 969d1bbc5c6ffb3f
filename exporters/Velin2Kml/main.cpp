/*
 * Builds the Velin2Kml application from the arguments and returns its Run result.
 */
#include "exporters/Velin2Kml/Velin2KmlApp.h"

int main(int argc, char** argv)
{
    Application_Velin2Kml::CVelin2KmlApp app(argc, argv);
    return app.Run();
}
