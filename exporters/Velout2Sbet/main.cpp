#include "exporters/Velout2Sbet/Velout2SbetApp.h"

// Program entry that builds the application from the arguments and returns its result as the exit
// code.
int main(int argc, char** argv)
{
    Application_Velout2Sbet::CVelout2SbetApp app(argc, argv);
    return app.Run();
}
