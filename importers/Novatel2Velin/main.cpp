/*
 * Entry point: passes the command line to the application and returns its result.
 */
#include "importers/Novatel2Velin/Novatel2VelinApp.h"

int main(int argc, char** argv)
{
    Application_Novatel2Velin::CNovatel2VelinApp app(argc, argv);
    return app.Run();
}
